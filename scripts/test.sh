#!/usr/bin/env bash
# scripts/test.sh [RUNTIMES_SRC]
# Installs what is missing, builds everything and runs every test: the optimised build, then the reader on
# two real J2ME runtimes (tests/runtime), the Debian package made from the release build and checked unpacked
# (scripts/check-package.sh), the suite built with AddressSanitizer and UndefinedBehaviorSanitizer, then each
# fuzz target for a minute from its seeds (FUZZ_SECONDS to change that; 0 skips fuzzing). RUNTIMES_SRC is the
# emulators' source folder; without it, ../shared/j2me-runtimes beside the project is used when it exists, and
# otherwise the runtime suite is reported as NOT RUN.
set -euo pipefail
runtimes=
if (($# > 0)); then
  runtimes=$(cd "$1" 2>/dev/null && pwd) || { echo "test.sh: no runtime source folder $1" >&2; exit 1; }
fi
cd "$(dirname "$0")/.."
if [[ -z $runtimes && -d ../shared/j2me-runtimes ]]; then
  runtimes=$(cd ../shared/j2me-runtimes && pwd)
fi
scripts/install-deps.sh

step() { echo; echo "==== $* ($(date +%T))"; }

step "ci build and tests"
cmake --preset ci
cmake --build --preset ci
ctest --preset ci

if [[ -n $runtimes ]]; then
  step "the reader on J2ME runtimes built from $runtimes"
  tests/runtime/run.sh "$runtimes" build/ci
else
  step "runtime suite NOT RUN"
  echo "!!!! The reader was NOT tested on J2ME runtimes: no emulator sources (scripts/test.sh DIR, or" >&2
  echo "!!!! ../shared/j2me-runtimes beside the project). Nothing below says it passed." >&2
fi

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

step "thread sanitizer build and tests"
cmake --preset tsan
cmake --build --preset tsan
ctest --preset tsan

fuzz_seconds=${FUZZ_SECONDS:-60}
if ((fuzz_seconds > 0)); then
  step "fuzz build and ${fuzz_seconds} s per target"
  cmake --preset fuzz
  cmake --build --preset fuzz
  scripts/fuzz.sh "$fuzz_seconds" build/fuzz
fi
if [[ -n $runtimes ]]; then
  step "all tests passed"
else
  step "the runtime suite was NOT RUN; every other test passed"
fi
