#!/usr/bin/env bash
# Runs the test suite: every test of the sanitized debug build (unit and end-to-end tests, and
# the fuzz targets replaying their saved inputs), then the balance proof on the optimised
# release build. The window tests always get a private X server, never the user's display.
#
#   scripts/run-tests.sh [DEBUG_BUILD [JOBS [RELEASE_BUILD]]]
set -euo pipefail
debug=${1:-build/debug}
jobs=${2:-$(nproc)}
release=${3:-build/release}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export LIBGL_ALWAYS_SOFTWARE=1

if [[ -z "${MF_TESTS_UNDER_XVFB:-}" ]]; then
  if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "run-tests: xvfb-run is missing (scripts/install-deps.sh --test installs it)" >&2
    exit 1
  fi
  export MF_TESTS_UNDER_XVFB=1
  unset DISPLAY WAYLAND_DISPLAY
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$debug" "$jobs" "$release"
fi

status=0
start=$SECONDS
ctest --test-dir "$debug" --output-on-failure -j "$jobs" --timeout 600 || status=1
echo "run-tests: the debug suite took $((SECONDS - start)) s"
start=$SECONDS
ctest --test-dir "$release" --output-on-failure -j "$jobs" -L balance || status=1
echo "run-tests: the balance proof took $((SECONDS - start)) s"
exit $status
