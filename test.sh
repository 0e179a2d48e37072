#!/usr/bin/env bash
# Installs what is missing, builds the sanitizer configuration and runs every test,
# then each fuzz target for a short while (TIPTOE_FUZZ_SECONDS each, 20 by default).
set -euo pipefail
cd "$(dirname "$0")"
tools/setup/install-deps.sh
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize
ctest --preset sanitize "$@"
tools/fuzz.sh "${TIPTOE_FUZZ_SECONDS:-20}"
