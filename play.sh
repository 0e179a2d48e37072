#!/usr/bin/env bash
# Installs what is missing, builds the release configuration and starts the game.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/tools/setup/install-deps.sh" >&2
(cd "$here" && cmake --preset release >/dev/null && cmake --build --preset release >&2)
exec "$here/build/release/tiptoe" --assets "$here/assets" "$@"
