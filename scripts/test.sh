#!/usr/bin/env bash
# Sets the machine up, builds the test configurations and runs every test once: the unit,
# integration and end-to-end tests and the fuzz targets (a short fixed time each) in the
# AddressSanitizer and UndefinedBehaviorSanitizer build, the Windows tests under Wine, and the
# bridge, shell and page-call tests under ThreadSanitizer. Each run's CTest summary ends the
# output; fails if any run failed.
#
# One clang build serves every test that needs no other compiler or sanitizer, the fuzz targets
# included. The Windows and ThreadSanitizer builds run at the lowest priority beside the main
# build and its tests, so they take only the time those leave idle (the tests spend much of
# theirs waiting on windows and peers); their tests run once they are built.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

stamp() { echo "== $1 at ${SECONDS} s"; }

mkdir -p build
for preset in asan tsan windows; do
  cmake --preset "$preset" >"build/configure-$preset.log" || { cat "build/configure-$preset.log"; exit 1; }
done
stamp "configured"

(
  nice -n 19 cmake --build --preset windows >build/build-windows.log 2>&1 &&
    nice -n 19 cmake --build --preset tsan >build/build-tsan.log 2>&1
) &
side_builds=$!

cmake --build --preset asan
stamp "asan: built"

runs=(native windows tsan fuzz)
failed=()
ctest --preset native 2>&1 | tee build/test-native.log || failed+=(native)
stamp "native: tested"

if ! wait "$side_builds"; then
  cat build/build-windows.log build/build-tsan.log 2>/dev/null | tail -n 60
  echo "FAILED: the Windows or ThreadSanitizer build (its output is above)"
  exit 1
fi
stamp "windows and tsan: built"
for preset in "${runs[@]:1}"; do
  ctest --preset "$preset" 2>&1 | tee "build/test-$preset.log" || failed+=("$preset")
  stamp "$preset: tested"
done

echo
for preset in "${runs[@]:1}" native; do
  echo "== The $preset run:"
  sed -n '/% tests passed/,$p' "build/test-$preset.log"
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "FAILED test runs: ${failed[*]} (their CTest output is above)"
  exit 1
fi
