#!/usr/bin/env bash
# Installs the Debian packages the build needs, if missing. Each option adds a set: --test what
# the test run needs, --fuzz what scripts/fuzz.sh needs (clang's libFuzzer), --web the browser
# build and its test.
# As root it runs apt-get; otherwise through sudo when available; otherwise it prints the
# exact apt-get line to run and fails. While another program holds the package lock (an
# unattended upgrade, another apt-get) it waits, up to MF_APT_LOCK_WAIT seconds (300).
set -euo pipefail

packages=(
  build-essential cmake pkg-config lld
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-ttf-dev libepoxy-dev libfontconfig-dev fonts-dejavu-core fonts-font-awesome
  libglm-dev libbullet-dev librecast-dev libsqlite3-dev nlohmann-json3-dev
  libcurl4-openssl-dev libcpp-httplib-dev libssl-dev libbrotli-dev zlib1g-dev
  libcli11-dev uuid-dev
  gnuplot-nox  # the balance report's plots (sim --autoplay --report)
)
for option in "$@"; do
  case "$option" in
    --test)
      # openbox: full screen under a real window manager; xclip reads the clipboard from outside.
      packages+=(xvfb xauth libgl1-mesa-dri libglx-mesa0 openbox xclip)
      ;;
    --fuzz)
      # clang with libFuzzer and its sanitizer runtimes; llvm's symbolizer for readable traces.
      packages+=(clang-14 libclang-rt-14-dev llvm-14)
      ;;
    --web)
      # Debian's emscripten and its JavaScript optimizer's parser; dpkg-dev unpacks the
      # dependencies' source packages, tcl generates SQLite's amalgamation; the browser test
      # drives the system Chromium through npm's puppeteer-core.
      packages+=(emscripten node-acorn dpkg-dev tcl chromium)
      ;;
    *)
      echo "install-deps: unknown option $option (--test, --fuzz, --web)" >&2
      exit 2
      ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

lock_wait=${MF_APT_LOCK_WAIT:-300}
retry_every=${MF_APT_LOCK_RETRY:-5}

# Runs apt-get with its arguments; while it fails only because the lock is held, tries again
# until lock_wait seconds have passed.
apt_get() {
  local deadline=$((SECONDS + lock_wait)) out status
  out=$(mktemp)
  while :; do
    set +e
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout="$lock_wait" "$@" 2>&1 |
      tee "$out"
    status=${PIPESTATUS[0]}
    set -e
    if [[ $status -eq 0 ]] || ! grep -qiE "could not get lock|unable to acquire|is held by process" "$out"; then
      rm -f "$out"
      return $status
    fi
    if ((SECONDS >= deadline)); then
      echo "The package lock is still held after ${lock_wait} s; try again later." >&2
      rm -f "$out"
      return $status
    fi
    echo "Another program holds the package lock; waiting..." >&2
    sleep "$retry_every"
  done
}

echo "Installing missing packages: ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "Missing Debian packages. Install them with:" >&2
  echo "  apt-get install -y ${missing[*]}" >&2
  exit 1
fi
apt_get update -qq
apt_get install -y -qq "${missing[@]}"
