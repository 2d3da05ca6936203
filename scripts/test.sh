#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the optimised build, the Debian package made
# from the release build and checked unpacked (scripts/check-package.sh), the suite built with AddressSanitizer
# and UndefinedBehaviorSanitizer, then each fuzz target for a minute from its seeds (FUZZ_SECONDS to change
# that; 0 skips fuzzing).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

step() { echo; echo "==== $* ($(date +%T))"; }

step "ci build and tests"
cmake --preset ci
cmake --build --preset ci
ctest --preset ci

step "release build without warnings, and the Debian package from it, checked unpacked"
cmake --preset release
# Only the files compiled in this run are looked at: a fresh checkout compiles them all.
cmake --build --preset release 2>&1 | tee build/release-build.log
if grep -q 'warning:' build/release-build.log; then
  echo "test: the release build gives warnings (build/release-build.log)" >&2
  exit 1
fi
deb=$(scripts/package.sh release)
scripts/check-package.sh "$deb"

step "sanitizer build and tests"
cmake --preset asan
cmake --build --preset asan
ctest --preset asan

fuzz_seconds=${FUZZ_SECONDS:-60}
if ((fuzz_seconds > 0)); then
  step "fuzz build and ${fuzz_seconds} s per target"
  cmake --preset fuzz
  cmake --build --preset fuzz
  scripts/fuzz.sh "$fuzz_seconds" build/fuzz
fi
step "all tests passed"
