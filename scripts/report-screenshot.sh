#!/usr/bin/env bash
# Refreshes docs/report.png, the README's picture of the balance report: the autoplayer plays
# the ten levels from a fresh store on seed 7 (the README table's run), writes its report, and
# Debian's chromium draws the report's index.html headless. Chromium is only for this picture,
# so it is installed here (apt-get as root, through sudo when available, otherwise the exact
# apt-get line is printed), not with the build or test packages.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/release/mergefront}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! dpkg-query -W -f='${Status}' chromium 2>/dev/null | grep -q "install ok installed"; then
  if [[ $EUID -eq 0 ]]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends chromium
  elif command -v sudo >/dev/null; then
    sudo DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends chromium
  else
    echo "report-screenshot: chromium is missing; run: apt-get install -y --no-install-recommends chromium" >&2
    exit 1
  fi
fi

"$bin" sim --autoplay --levels 10 --seed 7 --data-dir "$work/data" --report "$work/report" 2>/dev/null | tail -n 1
# Chromium refuses to run as root inside its sandbox.
sandbox=()
[[ $EUID -eq 0 ]] && sandbox=(--no-sandbox)
chromium --headless "${sandbox[@]}" --disable-gpu --hide-scrollbars --window-size=1080,1400 \
  --screenshot="$PWD/docs/report.png" "file://$work/report/index.html" 2>/dev/null
test -s docs/report.png
echo "report-screenshot: docs/report.png"
