#!/usr/bin/env bash
# scripts/test.sh [DRIVERS]
# Installs what is missing, builds everything and runs every test: the optimised build, then the reader on
# three real J2ME runtimes (tests/runtime), the Debian package made from the release build and checked unpacked
# (scripts/check-package.sh), the suite built with AddressSanitizer and UndefinedBehaviorSanitizer, then each
# fuzz target for a minute from its seeds (FUZZ_SECONDS to change that; 0 skips fuzzing).
# The runtime suite takes the emulators as jars from RUNTIMES (default ${XDG_CACHE_HOME:-~/.cache}/j2me-runtimes)
# and their drivers from DRIVERS (default ../shared/j2me-runtimes beside the project; a folder named here that
# does not exist is an error). A runtime that cannot run is reported by name as NOT RUN, and then the run never
# says that all tests passed; it still exits 0 when everything that ran passed.
set -euo pipefail
if (($# > 0)); then
  DRIVERS=$(cd "$1" 2>/dev/null && pwd) || { echo "test.sh: no driver folder $1" >&2; exit 1; }
  export DRIVERS
fi
cd "$(dirname "$0")/.."
scripts/install-deps.sh

step() { echo; echo "==== $* ($(date +%T))"; }

step "ci build and tests"
cmake --preset ci
cmake --build --preset ci
ctest --preset ci

step "the reader on J2ME runtimes"
rc=0
tests/runtime/run.sh build/ci || rc=$?
case $rc in
  0 | 3) ;;
  *) exit "$rc" ;;
esac
not_run=$(cat build/ci/runtime/not-run.txt)
if [[ -n $not_run ]]; then
  echo "!!!! The reader was NOT tested on: $not_run. Nothing below says that all tests passed." >&2
fi

step "the page: the core as WebAssembly, in headless Chromium"
scripts/test-web.sh build/ci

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
if [[ -z $not_run ]]; then
  step "all tests passed"
else
  step "the runtime suite was NOT RUN on: $not_run; every other test passed"
fi
