#!/usr/bin/env bash
# Runs every test of a build folder, with a private X server for the window tests; then the
# fuzz step: every saved fuzz regression input and a few seconds of fuzzing per target
# (scripts/fuzz.sh --check; MF_SKIP_FUZZ=1 leaves it out).
set -euo pipefail
build=${1:-build/debug}
jobs=${2:-$(nproc)}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export LIBGL_ALWAYS_SOFTWARE=1
status=0
if [[ -z "${DISPLAY:-}" ]] && command -v xvfb-run >/dev/null 2>&1; then
  xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600 || status=1
else
  ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600 || status=1
fi
if [[ "${MF_SKIP_FUZZ:-0}" != 1 ]]; then
  MF_FUZZ_JOBS=$jobs "$(dirname "$0")/fuzz.sh" --check || status=1
fi
exit $status
