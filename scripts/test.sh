#!/usr/bin/env bash
# Installs what is missing, builds every test and runs them headless, in one
# ctest run, from one build tree, build/test, with AddressSanitizer and
# UndefinedBehaviorSanitizer: the unit tests, the play scenarios, the runs of
# the built game and the soak, and (where clang is installed; deps.sh installs
# it) every libFuzzer harness, from the same clang tree; each fuzzer fuzzes for
# FUZZ_SECONDS (30 by default, 5 under CI; 0 leaves them out), as a test of
# that run. The programs that draw frame after frame (the play scenarios, the
# soak, the built game) link an unchecked, optimised copy of the graphics
# device and its pixel loops, which the
# sanitizers would slow sevenfold; the game's own code stays checked there.
# The tree builds with line tables only: a sanitizer report still names file
# and line, and the compiler writes far less. The tests' own sources build at
# -O0; the layers under them (platform, framework, game) at -O1, which costs
# no more to compile and takes about a third off the run of the play
# scenarios, the soak and the level tests.
# Every test program then runs whole and (except those that start the built
# game) shuffled.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
# Source checks come before the long build, so that their failures show early.
scripts/check-class-names-test.py
scripts/check-class-names.py
scripts/check-includes-test.py
scripts/check-includes.py
scripts/check-format.sh
werror=OFF
[ "${CI:-}" = true ] && werror=ON
common=(-G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1
        -DTUMBLEROOT_WERROR=$werror)

# CI runs on a small machine with a time limit: each fuzzer gets 5 seconds
# there unless FUZZ_SECONDS says otherwise. That replays its seeds and tries a
# few thousand new inputs; the longer searches are the developers' runs.
default_fuzz_seconds=30
[ "${CI:-}" = true ] && default_fuzz_seconds=5
fuzz_seconds=${FUZZ_SECONDS:-$default_fuzz_seconds}
sanitized=(-DTUMBLEROOT_SANITIZE=ON -DTUMBLEROOT_OPTIMISE_LAYERS=ON)
if command -v clang++ >/dev/null 2>&1; then
  # The compilers are named, so that a tree configured earlier with another
  # one is configured afresh.
  # The common standard headers are parsed once per target, and once for all
  # the test programs together with the test framework and the most included
  # headers of the layers: it saves clang a third of its time (GCC gains
  # nothing from it).
  sanitized+=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTUMBLEROOT_PCH=ON)
  # lld links the tree's sixty-odd sanitized programs in a fraction of the
  # default linker's time (deps.sh installs it).
  if command -v ld.lld >/dev/null 2>&1; then
    sanitized+=(-DTUMBLEROOT_LLD=ON)
  else
    sanitized+=(-DTUMBLEROOT_LLD=OFF)
  fi
  if [ "$fuzz_seconds" = 0 ]; then
    echo "fuzzers skipped (FUZZ_SECONDS=0)"
    sanitized+=(-DTUMBLEROOT_FUZZ=OFF)
  else
    sanitized+=(-DTUMBLEROOT_FUZZ=ON -DTUMBLEROOT_FUZZ_SECONDS="$fuzz_seconds")
  fi
else
  echo "clang++ not found: fuzzers skipped"
  sanitized+=(-DTUMBLEROOT_FUZZ=OFF)
fi

cmake -S . -B build/test "${common[@]}" "${sanitized[@]}"
cmake --build build/test

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1
# Every test program runs whole, in one process, and once more with its tests
# in a random order: a test that passes only on its own or only after another
# one fails here, and the seed of a failing shuffled run heads its output.
# The programs that start the built game (play scenarios, runs, the soak)
# run whole only: each of their scenarios starts a game of its own.
# These two runs are the tests labelled "program"; the single tests, labelled
# "gtest/<folder>", are what a developer runs one by one, and are not run a
# third time here. The fuzzers (label "fuzz") and anything else the suite
# holds run too, and the summary closes the output.
(cd build/test && ctest --output-on-failure -j "$(nproc)" -LE '^gtest/')
