#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
set -euo pipefail

packages=(build-essential cmake ninja-build pkg-config libgtest-dev libgmock-dev
          zlib1g-dev libpng-dev libjpeg-dev libminizip-dev libogg-dev libvorbis-dev
          libtheora-dev libsdl2-dev libfreetype-dev fonts-dejavu-core
          clang-format-14 python3 libpugixml-dev clang libclang-rt-dev lld)
# libpugixml-dev: the tests read the profiles file with a conforming XML reader.
# clang and its runtimes: the sanitized test tree and the fuzzers build with it;
# lld links them.
if [ "${TUMBLEROOT_BENCH:-0}" = 1 ]; then
  packages+=(libbenchmark-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if ! command -v apt-get >/dev/null 2>&1; then
  echo "error: apt-get is not available; install these packages by hand: ${missing[*]}" >&2
  exit 1
fi
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then sudo="sudo"; else
    echo "error: not root and no sudo; install these packages as root: ${missing[*]}" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
if ! { $sudo apt-get update -qq && $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"; }; then
  echo "error: apt-get could not install: ${missing[*]}" >&2
  exit 1
fi
