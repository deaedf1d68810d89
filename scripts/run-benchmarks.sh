#!/usr/bin/env bash
# Runs every benchmark program of a (release) build folder and fails when any of them fails:
# a program that exits non-zero, or a benchmark that reports an error (Google Benchmark
# still exits 0 then). Without a display the whole run goes under a private X server, so the
# window front end's benchmark draws with Mesa's software renderer.
set -euo pipefail
build=${1:-build/release}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
if [[ -z "${DISPLAY:-}" && -z "${MF_BENCH_UNDER_XVFB:-}" ]] && command -v xvfb-run >/dev/null 2>&1; then
  export MF_BENCH_UNDER_XVFB=1 LIBGL_ALWAYS_SOFTWARE=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

shopt -s nullglob
programs=("$build"/*_bench)
if [[ ${#programs[@]} -eq 0 ]]; then
  echo "run-benchmarks: no benchmark programs in $build (build the release preset first)" >&2
  exit 1
fi

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
failed=()
for b in "${programs[@]}"; do
  [[ -x "$b" ]] || continue
  name=$(basename "$b")
  echo "== $name"
  status=0
  "$b" --benchmark_min_time=0.2 --benchmark_out="$out/$name.json" --benchmark_out_format=json || status=$?
  if [[ $status -ne 0 ]]; then
    failed+=("$name (exit status $status)")
    continue
  fi
  # One line per benchmark that gave up with an error, with its message.
  errors=$(grep -A1 '"error_occurred": true' "$out/$name.json" | sed -n 's/.*"error_message": "\(.*\)",*$/\1/p' || true)
  if [[ -n "$errors" ]]; then
    failed+=("$name: ${errors//$'\n'/; }")
  fi
done

if [[ ${#failed[@]} -gt 0 ]]; then
  echo >&2
  echo "run-benchmarks: ${#failed[@]} benchmark program(s) failed:" >&2
  printf '  %s\n' "${failed[@]}" >&2
  exit 1
fi
echo "run-benchmarks: all benchmarks ran"
