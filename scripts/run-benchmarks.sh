#!/usr/bin/env bash
# Runs every benchmark program of a (release) build folder.
set -euo pipefail
build=${1:-build/release}
for b in "$build"/*_bench; do
  [[ -x "$b" ]] || continue
  echo "== $(basename "$b")"
  "$b" --benchmark_min_time=0.2
done
