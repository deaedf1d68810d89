#!/usr/bin/env bash
# Checks the shipped balance over many first starts: for each seed (1 to N, 40 by default) the
# autoplayer plays the ten levels from a fresh store; every level must be won and take longer
# than the one before it. Prints one line per seed (its A/B sample's times) and the smallest
# rise seen; exits 1 at the first seed that breaks the rule.
set -euo pipefail
cd "$(dirname "$0")/.."
seeds=${1:-40}
bin=${2:-build/release/mergefront}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
smallest=""
for seed in $(seq 1 "$seeds"); do
  out=$("$bin" sim --autoplay --levels 10 --seed "$seed" --data-dir "$work/$seed" 2>/dev/null)
  rm -rf "${work:?}/$seed"
  result=$(awk -v seed="$seed" '
    /^autoplay: level=/ {
      n++
      if ($4 != "won=yes") { print "seed " seed ": " $2 " not won"; bad = 1; exit }
      split($5, t, "="); time = t[2] + 0
      if (n > 1 && time <= prev) { print "seed " seed ": " $2 " took " time " s, not longer than " prev " s"; bad = 1; exit }
      if (n > 1) { r = time / prev - 1; if (min == "" || r < min) min = r }
      prev = time; times = times " " int(time + 0.5)
    }
    END {
      if (bad) exit 1
      if (n != 10) { print "seed " seed ": " n " levels played"; exit 1 }
      printf "seed %d:%s s; smallest rise %.1f%%\n", seed, times, min * 100
    }' <<<"$out") || { echo "$result" >&2; exit 1; }
  echo "$result"
  rise=${result##* rise }
  rise=${rise%\%}
  if [[ -z "$smallest" ]] || awk -v a="$rise" -v b="$smallest" 'BEGIN { exit !(a < b) }'; then smallest=$rise; fi
done
echo "balance: $seeds seeds, every level won and longer than the one before; smallest rise $smallest%"
