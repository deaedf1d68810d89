#!/usr/bin/env bash
# Refreshes the screenshots of the README (docs/level001.png, docs/settings-panel.png,
# docs/pause-menu.png, docs/win-panel.png, docs/base-upgrades.png, docs/battle.png,
# docs/board-mid-battle.png, docs/offer.png, docs/video-overlay.png, docs/running-boost.png,
# docs/merge-tutorial.png, docs/level-001-battle.png, docs/level-005-battle.png,
# docs/level-010-battle.png, docs/level-reward.png, docs/kit-panel-en.png, docs/kit-panel-es.png):
# a fresh player's Level001, its settings panel with the sound switched off, the pause menu over
# it, its win panel, the level reward after it, the permanent upgrades of a player on stage 3 with the income at its
# maximum, a battle on the BattleTest scene (enemies with health bars, projectiles, a coin
# pop-up), a board of summoned warriors fighting on Level001, the gold offer with its timer half
# drained, a rewarded video on screen, the gold boost running after its watched video, the
# merge tutorial after a fresh player's second summon, the kit's settings panel in English and
# Spanish, and three levels mid-battle with a board
# of warriors from along the chain and enemies on the path, drawn by the window front end under
# the driver; then the shots of scripts/feel-screenshots.py and the balance report's page,
# docs/report.png (scripts/report-screenshot.sh; MF_SKIP_REPORT_SHOT=1 leaves it out).
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/release/mergefront}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
run() {
  if [[ -z "${DISPLAY:-}" ]]; then xvfb-run -a -s "-screen 0 1280x1024x24" "$@"; else "$@"; fi
}
# Plays the driver commands in "$data/NAME" in a window of its own fresh data folder.
# A command the game refuses (a path that moved, say) stops the script instead of leaving a
# wrong picture behind.
shoot() {
  local name=$1
  shift
  LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy run "$bin" drive --window --data-dir "$data/$name-game" --seed 1 "$@" \
    < "$data/$name" > "$data/$name.out"
  if grep '"ok":false' "$data/$name.out" >&2; then
    echo "screenshots: the game refused a command of \"$name\"" >&2
    exit 1
  fi
}
cat > "$data/commands" <<CMDS
{"op":"frames","n":30}
{"op":"screenshot","file":"$PWD/docs/level001.png"}
{"op":"tap","path":"SettingsCanvas/Panel/SoundButton"}
{"op":"frames","n":5}
{"op":"screenshot","file":"$PWD/docs/settings-panel.png"}
{"op":"key","key":"Escape","phase":"down"}
{"op":"frames","n":1}
{"op":"key","key":"Escape","phase":"up"}
{"op":"screenshot","file":"$PWD/docs/pause-menu.png"}
{"op":"key","key":"Escape","phase":"down"}
{"op":"frames","n":1}
{"op":"key","key":"Escape","phase":"up"}
{"op":"call","static":"SaveManager.AddGold"}
{"op":"frames","n":150}
{"op":"screenshot","file":"$PWD/docs/win-panel.png"}
{"op":"app","event":"quit"}
CMDS
shoot commands
# The level reward after the first win, with its video button saying what it gives.
cat > "$data/reward" <<CMDS
{"op":"frames","n":30}
{"op":"call","static":"SaveManager.AddGold"}
{"op":"frames","n":150}
{"op":"tap","path":"WinCanvas/Content/Panel/NextButton"}
{"op":"frames","n":120}
{"op":"screenshot","file":"$PWD/docs/level-reward.png"}
{"op":"app","event":"quit"}
CMDS
shoot reward
# The kit's settings panel from the settings button, in English and after one language tap.
cat > "$data/kit" <<CMDS
{"op":"frames","n":30}
{"op":"tap","path":"SettingsCanvas/Panel/KitButton"}
{"op":"frames","n":10}
{"op":"screenshot","file":"$PWD/docs/kit-panel-en.png"}
{"op":"tap","path":"VelmManager/KitPanel/Content/Panel/PanelBts/Lang"}
{"op":"frames","n":10}
{"op":"screenshot","file":"$PWD/docs/kit-panel-es.png"}
{"op":"app","event":"quit"}
CMDS
shoot kit
cat > "$data/upgrades" <<CMDS
{"op":"setpref","key":"CurrentLevel","type":"int","value":3}
{"op":"setpref","key":"UpgradeTutShowed","type":"int","value":1}
{"op":"setpref","key":"MergeTutDone","type":"int","value":1}
{"op":"setpref","key":"CurrentDiamonds","type":"int","value":40}
{"op":"setpref","key":"IncomeLevel","type":"int","value":8}
{"op":"setpref","key":"Gold","type":"int","value":3900}
{"op":"frames","n":30}
{"op":"tap","path":"BaseUpgradePanel/Opener"}
{"op":"frames","n":20}
{"op":"screenshot","file":"$PWD/docs/base-upgrades.png"}
{"op":"app","event":"quit"}
CMDS
shoot upgrades
cat > "$data/battle" <<CMDS
{"op":"setpref","key":"EnemyUpgradeLevel","type":"int","value":5}
{"op":"frames","n":688}
{"op":"screenshot","file":"$PWD/docs/battle.png"}
{"op":"app","event":"quit"}
CMDS
shoot battle --scene BattleTest
summons=""
for _ in 1 2 3 4 5 6 7 8; do summons+='{"op":"tap","path":"UpgradePanel/Summon"}'$'\n'; done
cat > "$data/board" <<CMDS
{"op":"frames","n":10}
{"op":"setpref","key":"Gold","type":"int","value":5000}
{"op":"frames","n":2}
${summons}{"op":"frames","n":900}
{"op":"screenshot","file":"$PWD/docs/board-mid-battle.png"}
{"op":"app","event":"quit"}
CMDS
shoot board
cat > "$data/offer" <<CMDS
{"op":"frames","n":2100}
{"op":"screenshot","file":"$PWD/docs/offer.png"}
{"op":"app","event":"quit"}
CMDS
shoot offer
# A rewarded video on screen (docs/video-overlay.png): the summon's video, two seconds into its
# countdown, over the frozen Level001.
cat > "$data/video" <<CMDS
{"op":"frames","n":60}
{"op":"call","component":"UpgradeCanvas","method":"PlayerUpgradeRV"}
{"op":"frames","n":120}
{"op":"screenshot","file":"$PWD/docs/video-overlay.png"}
{"op":"app","event":"quit"}
CMDS
shoot video
# The gold boost running (docs/running-boost.png): summoned units fight on Level001 while the
# boost's panel counts down, eight seconds after the offer's video was watched.
cat > "$data/boost" <<CMDS
{"op":"frames","n":10}
{"op":"setpref","key":"Gold","type":"int","value":300}
{"op":"frames","n":2}
${summons}{"op":"frames","n":1500}
{"op":"ads","mode":"watch"}
{"op":"tap","path":"OffersPanel/GoldOffer/Content/VideoButton"}
{"op":"frames","n":480}
{"op":"screenshot","file":"$PWD/docs/running-boost.png"}
{"op":"app","event":"quit"}
CMDS
shoot boost
cat > "$data/tutorial" <<CMDS
{"op":"frames","n":10}
{"op":"tap","path":"UpgradePanel/Summon"}
{"op":"setpref","key":"Gold","type":"int","value":500}
{"op":"tap","path":"UpgradePanel/Summon"}
{"op":"frames","n":100}
{"op":"screenshot","file":"$PWD/docs/merge-tutorial.png"}
{"op":"app","event":"quit"}
CMDS
shoot tutorial
# Three levels mid-battle: a player on that level with a board of kinds from along the chain.
# Each level's board as a player would have it by then: kinds further up the chain later on.
declare -A boards=([1]="1 1 2 2 3 3 4" [5]="2 3 3 4 4 5 5 6 6" [10]="4 5 5 6 6 7 7 8 8")
for level in 1 5 10; do
  name=$(printf 'Level%03d' "$level")
  board=""
  spot=0
  for kind in ${boards[$level]}; do
    board+="{\"op\":\"setpref\",\"key\":\"SavedUnitSpot$spot\",\"type\":\"int\",\"value\":$kind}"$'\n'
    board+="{\"op\":\"setpref\",\"key\":\"UnitUnlocked$kind\",\"type\":\"int\",\"value\":1}"$'\n'
    spot=$((spot + 1))
  done
  cat > "$data/$name" <<CMDS
${board}{"op":"setpref","key":"MergeTutDone","type":"int","value":1}
{"op":"setpref","key":"UpgradeTutShowed","type":"int","value":1}
{"op":"setpref","key":"LevelToLoad","type":"string","value":"$name"}
{"op":"setpref","key":"CurrentLevel","type":"int","value":$level}
{"op":"frames","n":10}
{"op":"setpref","key":"Gold","type":"int","value":100000}
{"op":"frames","n":900}
{"op":"screenshot","file":"$PWD/docs/level-$(printf '%03d' "$level")-battle.png"}
{"op":"app","event":"quit"}
CMDS
  shoot "$name"
done
# The board's drawn feedback, the tips, the sound switch, the privacy notice and Level002's
# framing, played from a script that reads the units' screen points.
scripts/feel-screenshots.py "$bin"
# The balance report's page (docs/report.png), drawn by chromium headless.
[[ -n "${MF_SKIP_REPORT_SHOT:-}" ]] || scripts/report-screenshot.sh "$bin"
