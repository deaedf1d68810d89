#!/usr/bin/env bash
# Builds the fuzz targets (CMake preset `fuzz`: clang, libFuzzer, ASan + UBSan) and runs them.
#
#   scripts/fuzz.sh SECONDS [TARGET...]  fuzz each target (default: all) for SECONDS seconds
#   scripts/fuzz.sh --check              every saved regression input
#                                        once, then a few seconds of fuzzing (MF_FUZZ_SECONDS, 5)
#
# Each target first runs the inputs of fuzz/regressions/TARGET/ (faults found and fixed), then
# fuzzes from its seeds: fuzz/corpus/TARGET/ and, for `data`, every file of assets/. New inputs
# collect in build/fuzz/corpus/TARGET/ (kept between runs; --check starts afresh); a crash is
# written to build/fuzz/crashes/TARGET/ and fails the run. Inputs of faults still being fixed
# wait in fuzz/pending/TARGET/ and are not run. One line per target says PASS or FAIL.
set -uo pipefail
cd "$(dirname "$0")/.."

mode=fuzz
if [[ "${1:-}" == "--check" ]]; then
  mode=check
  seconds=${MF_FUZZ_SECONDS:-5}
  shift
elif [[ "${1:-}" =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
else
  echo "usage: scripts/fuzz.sh SECONDS [TARGET...] | scripts/fuzz.sh --check" >&2
  exit 2
fi
jobs=${MF_FUZZ_JOBS:-$(nproc)}
build=build/fuzz

"$(dirname "$0")/install-deps.sh" --fuzz
echo "== fuzz: building the targets (preset fuzz)"
if ! { cmake --preset fuzz >"$build.configure.log" 2>&1 && cmake --build --preset fuzz -j "$jobs" >"$build.build.log" 2>&1; }; then
  cat "$build.configure.log" "$build.build.log" 2>/dev/null | tail -40 >&2
  echo "fuzz: FAIL (the fuzz build did not build; is clang-14 with libclang-rt-14-dev installed?)"
  exit 1
fi

targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
  for src in fuzz/*_fuzz.cpp; do
    t=$(basename "$src" _fuzz.cpp)
    targets+=("$t")
  done
fi

# Seeds made from the designer data as it is now: one bundle per asset file.
data_seeds() {
  local out=$build/seeds/data
  rm -rf "$out"
  mkdir -p "$out"
  local f rel
  for f in assets/*/*.json; do
    rel=${f#assets/}
    { printf '=== %s\n' "$rel"; cat "$f"; } >"$out/${rel//\//-}"
  done
  echo "$out"
}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
if [[ -z "${ASAN_SYMBOLIZER_PATH:-}" && -x /usr/lib/llvm-14/bin/llvm-symbolizer ]]; then
  export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer
fi

# Runs a target; a crash skips its own clean-up, so its scratch folders go here.
run() {
  "$@" &
  local pid=$! rc
  wait $pid
  rc=$?
  rm -rf /dev/shm/mf-fuzz-*-"$pid" "${TMPDIR:-/tmp}"/mf-fuzz-*-"$pid"
  return $rc
}

failed=0
for t in "${targets[@]}"; do
  bin=$build/fuzz_$t
  log=$build/fuzz-$t.log
  if [[ ! -x "$bin" ]]; then
    echo "fuzz $t: FAIL (no target $bin)"
    failed=1
    continue
  fi
  : >"$log"
  # Regressions: each saved input once; any crash, hang or leak fails.
  mapfile -t saved < <(find "fuzz/regressions/$t" -type f 2>/dev/null | sort)
  if [[ ${#saved[@]} -gt 0 ]] && ! run "$bin" -timeout=60 "${saved[@]}" >>"$log" 2>&1; then
    tail -40 "$log" >&2
    echo "fuzz $t: FAIL (a regression input of fuzz/regressions/$t crashed again; see $log)"
    failed=1
    continue
  fi
  pending=$(find "fuzz/pending/$t" -type f 2>/dev/null | wc -l)
  # Fuzzing from the seeds. The check starts from the seeds alone each time, so a corpus grown
  # by long runs does not make the test run longer.
  work=$build/corpus/$t
  if [[ $mode == check ]]; then
    work=$build/check-corpus/$t
    rm -rf "$work"
  fi
  crashes=$build/crashes/$t
  mkdir -p "$work" "$crashes"
  seeds=("fuzz/corpus/$t")
  [[ "$t" == data ]] && seeds+=("$(data_seeds)")
  flags=()
  [[ -f "fuzz/dict/$t.dict" ]] && flags+=(-dict="fuzz/dict/$t.dict")
  # libFuzzer's leak check after single inputs now and then reports the HTTP worker's request
  # queue of a restarted session (once in some 5,000 inputs, never when the input runs alone);
  # 25,000 inputs without it end with no leak at all, so the driver's leaks are checked when
  # the run ends (LeakSanitizer at exit).
  [[ "$t" == driver ]] && flags+=(-detect_leaks=0)
  start=$(date +%s)
  run "$bin" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$crashes/" "${flags[@]}" "$work" "${seeds[@]}" >>"$log" 2>&1
  rc=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  took=$(($(date +%s) - start))
  if [[ $rc -ne 0 ]]; then
    grep -E "ERROR|SUMMARY|broken promise|runtime error|Test unit written" "$log" | head -20 >&2
    echo "fuzz $t: FAIL (a new fault after ${runs:-?} runs; the input is in $crashes/, log $log)"
    failed=1
    continue
  fi
  note=""
  [[ $pending -gt 0 ]] && note="; $pending pending inputs not run"
  echo "fuzz $t: PASS (${#saved[@]} regression inputs, ${runs:-0} runs in ${took} s$note)"
done
exit $failed
