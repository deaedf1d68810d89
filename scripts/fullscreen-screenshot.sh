#!/usr/bin/env bash
# Plays the window game full screen under openbox on a private 1280 x 1024 Xvfb, as a player
# would: F11 through the X server's keyboard (xdotool), the window's real place and size from
# xwininfo, the screen as the server shows it (ImageMagick's import) into
# docs/fullscreen-openbox.png, then F11 again and back to the window's place. Fails when the
# window does not cover the screen or does not come back.
#
#   scripts/fullscreen-screenshot.sh [GAME_BINARY]
# Needs: xvfb openbox xdotool x11-utils imagemagick.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/release/mergefront}

if [[ -z "${MF_FULLSCREEN_UNDER_XVFB:-}" ]]; then
  for tool in xvfb-run openbox xdotool xwininfo import; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "fullscreen-screenshot: $tool is missing; run: apt-get install -y xvfb openbox xdotool x11-utils imagemagick" >&2
      exit 1
    fi
  done
  export MF_FULLSCREEN_UNDER_XVFB=1 SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1
  unset WAYLAND_DISPLAY
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$bin"
fi

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
"$bin" --data-dir "$work/data" >"$work/game.log" 2>&1 &
pids+=($!)

# The window and the manager come up in their own time.
id=""
for _ in $(seq 100); do
  id=$(xdotool search --name '^Mergefront$' 2>/dev/null | head -n 1 || true)
  [[ -n "$id" ]] && break
  sleep 0.1
done
[[ -n "$id" ]] || { echo "fullscreen-screenshot: no game window" >&2; cat "$work/game.log" >&2; exit 1; }
sleep 2

geometry() { xwininfo -id "$id" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width:/{w=$2} /Height:/{h=$2} END{print w "x" h "+" x "+" y}'; }
wait_for() {
  for _ in $(seq 50); do
    [[ $(geometry) == "$1" ]] && return 0
    sleep 0.1
  done
  echo "fullscreen-screenshot: the window is $(geometry), not $1" >&2
  return 1
}

windowed=$(geometry)
echo "windowed:    $windowed"
xdotool mousemove 640 100  # over no button, so no tip shows
xdotool windowfocus --sync "$id"
xdotool key F11
wait_for "1280x1024+0+0"
echo "full screen: $(geometry)"
sleep 1  # a few frames at the new size
import -window root docs/fullscreen-openbox.png
xdotool key F11
wait_for "$windowed"
echo "back:        $(geometry)"
