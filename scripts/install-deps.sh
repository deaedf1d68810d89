#!/usr/bin/env bash
# Installs the Debian packages the build (and, with --test, the test run) needs, if missing.
# As root it runs apt-get; otherwise through sudo when available; otherwise it prints the
# exact apt-get line to run and fails.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-ttf-dev libepoxy-dev libfontconfig-dev fonts-dejavu-core
  libglm-dev libbullet-dev librecast-dev libsqlite3-dev nlohmann-json3-dev
  libcurl4-openssl-dev libcpp-httplib-dev libssl-dev libbrotli-dev zlib1g-dev
  libcli11-dev uuid-dev
)
if [[ "${1:-}" == "--test" ]]; then
  packages+=(xvfb xauth libgl1-mesa-dri libglx-mesa0)
  # The fuzz targets: clang with libFuzzer and its sanitizer runtimes; llvm's symbolizer for
  # readable stack traces.
  packages+=(clang-14 libclang-rt-14-dev llvm-14)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing missing packages: ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
elif command -v sudo >/dev/null 2>&1; then
  sudo apt-get update -qq
  sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
else
  echo "Missing Debian packages. Install them with:" >&2
  echo "  apt-get install -y ${missing[*]}" >&2
  exit 1
fi
