#!/usr/bin/env bash
# Installs what is missing, builds every test with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs them headless. Where clang is installed it
# first runs every libFuzzer harness for a bounded time under the same
# sanitizers (FUZZ_SECONDS each, 30 by default, 15 under CI; 0 skips them), as
# many at once as there are cores.
# Then every test program runs whole and (except those that start the built
# game) shuffled, through ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
# Source checks come before the long build, so that their failures show early.
scripts/check-class-names-test.py
scripts/check-class-names.py
scripts/check-format.sh
werror=OFF
[ "${CI:-}" = true ] && werror=ON
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DTUMBLEROOT_SANITIZE=ON -DTUMBLEROOT_WERROR=$werror
cmake --build build/test
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1
# CI runs on a small machine with a time limit: each fuzzer gets 15 seconds
# there unless FUZZ_SECONDS says otherwise.
default_fuzz_seconds=30
[ "${CI:-}" = true ] && default_fuzz_seconds=15
fuzz_seconds=${FUZZ_SECONDS:-$default_fuzz_seconds}
if [ "$fuzz_seconds" = 0 ]; then
  echo "fuzzers skipped (FUZZ_SECONDS=0)"
elif command -v clang++ >/dev/null 2>&1; then
  CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DTUMBLEROOT_SANITIZE=ON -DTUMBLEROOT_TESTS=OFF -DTUMBLEROOT_FUZZ=ON -DTUMBLEROOT_FUZZ_SECONDS="$fuzz_seconds"
  cmake --build build/fuzz
  (cd build/fuzz && ctest --output-on-failure -L fuzz -j "$(nproc)")
else
  echo "clang++ not found: fuzzers skipped"
fi

# Every test program runs whole, in one process, and once more with its tests
# in a random order: a test that passes only on its own or only after another
# one fails here, and the seed of a failing shuffled run heads its output.
# The programs that start the built game (play scenarios, runs, the soak)
# run whole only: each of their scenarios starts a game of its own.
# These two runs are the tests labelled "program"; the single tests, labelled
# "gtest/<folder>", are what a developer runs one by one, and are not run a
# third time here. Anything else the suite holds runs too, and the summary
# closes the output.
(cd build/test && ctest --output-on-failure -j "$(nproc)" -LE '^gtest/')
