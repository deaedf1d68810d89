#!/usr/bin/env bash
# The browser build's figures (bench/web_bench.mjs) in headless Chromium; builds the page and
# installs puppeteer-core first, as the browser tests do. With a release build in
# build/release, the desktop's figures of the same board run first, in the same run: the window
# front end under Xvfb with Mesa's software renderer, drawn (BM_FrontEndBusyLevel) and undrawn
# (BM_FrontEndBusyLevelUndrawn: what the page's driver frame runs, beside busy_frame_headless_us),
# and the engine's frame alone (BM_BusyLevelFrame).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
JOBS=${1:-$(nproc)} scripts/build-web.sh >/dev/null
node_dir=build/web-node
if ! cmp -s tests/web/package-lock.json "$node_dir/package-lock.json" || [[ ! -d "$node_dir/node_modules/puppeteer-core" ]]; then
  mkdir -p "$node_dir"
  cp tests/web/package.json tests/web/package-lock.json "$node_dir/"
  npm ci --prefix "$node_dir" --no-audit --no-fund --loglevel=error
fi
if [[ -x build/release/frontend_bench && -x build/release/level_bench ]]; then
  echo "desktop (build/release):"
  LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x1024x24" build/release/frontend_bench \
    --benchmark_filter=BM_FrontEndBusyLevel 2>/dev/null | grep BM_
  build/release/level_bench --benchmark_filter=BM_BusyLevelFrame 2>/dev/null | grep BM_
  echo "browser (build/web):"
fi
exec node bench/web_bench.mjs
