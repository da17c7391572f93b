#!/usr/bin/env bash
# Installs what is missing, builds the game with its demo data and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTUMBLEROOT_TESTS=OFF
cmake --build build/release
exec build/release/bin/tumbleroot "$@"
