#!/usr/bin/env bash
# The browser build's tests: builds build/web/ (scripts/build-web.sh), installs puppeteer-core
# from tests/web/package-lock.json into build/web-node/ (once per lockfile), and runs
# tests/web/*_test.mjs against the system Chromium. The comparison with the native game uses
# build/debug/mergefront unless MF_NATIVE names another (`make debug` builds it).
#   scripts/run-web-tests.sh [JOBS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=${1:-$(nproc)}
JOBS=$jobs scripts/build-web.sh
node_dir=build/web-node
if ! cmp -s tests/web/package-lock.json "$node_dir/package-lock.json" || [[ ! -d "$node_dir/node_modules/puppeteer-core" ]]; then
  mkdir -p "$node_dir"
  cp tests/web/package.json tests/web/package-lock.json "$node_dir/"
  # puppeteer-core downloads no browser: the tests drive /usr/bin/chromium.
  npm ci --prefix "$node_dir" --no-audit --no-fund --loglevel=error
fi
if [[ -z "${MF_NATIVE:-}" && -x build/debug/mergefront ]]; then export MF_NATIVE=$root/build/debug/mergefront; fi
# Each test runs its own Chromium; a few at a time keep SwiftShader's frames quick.
concurrency=$(( jobs < 4 ? jobs : 4 ))
exec node --test --test-concurrency="$concurrency" tests/web/*_test.mjs
