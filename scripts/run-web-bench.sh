#!/usr/bin/env bash
# The browser build's figures (bench/web_bench.mjs) in headless Chromium; builds the page and
# installs puppeteer-core first, as the browser tests do.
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
exec node bench/web_bench.mjs
