#!/usr/bin/env bash
# Installs what is missing, builds the game with its demo data and starts it.
#   scripts/play.sh [--variant NAME] [game options]
# --variant starts the demo with another of its settings (README.md lists them), a game folder
# of its own under build/release/bin/variants/.
set -euo pipefail
cd "$(dirname "$0")/.."
program=build/release/bin/tumbleroot
if [[ "${1:-}" == --variant ]]; then
  variant=${2:?--variant needs a name}
  # A name, not a path: the variants are the folders make-demo-data writes.
  if [[ ! "$variant" =~ ^[a-z][a-z-]*$ ]]; then
    echo "play.sh: \"$variant\" is not a variant's name" >&2
    exit 2
  fi
  program=build/release/bin/variants/$variant/tumbleroot
  shift 2
fi
scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTUMBLEROOT_TESTS=OFF
cmake --build build/release
if [[ ! -x "$program" ]]; then
  echo "play.sh: no game at $program; the variants are the folders of build/release/bin/variants/" >&2
  exit 2
fi
exec "$program" "$@"
