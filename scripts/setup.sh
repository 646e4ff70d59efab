#!/usr/bin/env bash
# Installs the Debian packages the build needs (only the missing ones), then configures and builds.
#   scripts/setup.sh [build-dir [extra cmake arguments...]]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
shift || true

packages=(
  cmake g++ ninja-build pkg-config git dpkg-dev file
  libgtest-dev libgmock-dev libbenchmark-dev clang-format clang-tidy
  libboost-math-dev libeigen3-dev nlohmann-json3-dev libcli11-dev
  qt6-base-dev qt6-svg-dev libqcustomplot-dev libgl-dev
  python3-numpy python3-scipy
  libcpp-httplib-dev libssl-dev qt6-webengine-dev
  xvfb xauth fonts-dejavu-core locales
  pybind11-dev python3-dev python3-pandas python3-dask python3-distributed python3-pytest
  libhdf5-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if ((${#missing[@]})); then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  echo "Installing missing packages: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ ! -d "$root/../shared/linedata" ]; then
  echo "Note: ../shared/linedata was not found beside the checkout; the line files cannot be built." >&2
  echo "      Put the NIST line tables there (one <Symbol>.tsv per element) and run the command again." >&2
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
cmake --build "$build" -j "$(nproc)"
