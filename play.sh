#!/usr/bin/env bash
# Installs what is missing, builds the game of the release configuration (the program
# and the sounds and icons it loads; no tests or benchmarks) and starts it.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/tools/setup/install-deps.sh" >&2
(cd "$here" && cmake --preset release >/dev/null && cmake --build --preset release --target tiptoe >&2)
exec "$here/build/release/tiptoe" --assets "$here/assets" "$@"
