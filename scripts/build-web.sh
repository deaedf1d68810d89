#!/usr/bin/env bash
# Builds the browser build into build/web/: the page, its script and WebAssembly, and the
# packed assets and fonts. Installs emscripten and the rest through the install script, and
# builds the dependencies once per clone (build/web-deps/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=${JOBS:-$(nproc)}
scripts/install-deps.sh --web
# emscripten's JavaScript optimizer needs Debian's acorn, which another node on PATH misses.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
MF_WEB_JOBS=$jobs scripts/build-web-deps.sh
[[ -f build/web-build/CMakeCache.txt ]] || cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"
echo "web: build/web/ is ready; \`make web-serve\` serves it"
