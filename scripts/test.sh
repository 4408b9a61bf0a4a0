#!/usr/bin/env bash
# Sets the machine up, builds the test configurations and runs every test once: the unit,
# integration, end-to-end and Windows tests in the AddressSanitizer and UndefinedBehaviorSanitizer
# build, the bridge, shell and page-call tests under ThreadSanitizer, and each fuzz target for a
# short fixed time. The full run's CTest summary ends the output; fails if any run failed.
#
# One build serves every test that needs no other compiler or sanitizer. The ThreadSanitizer
# and fuzz builds run at the lowest priority beside the main build and its tests, so they take
# only the time those leave idle (the tests spend much of theirs waiting on windows and peers).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

stamp() { echo "== $1 at ${SECONDS} s"; }

mkdir -p build
for preset in asan tsan fuzz; do
  cmake --preset "$preset" >"build/configure-$preset.log" || { cat "build/configure-$preset.log"; exit 1; }
done
stamp "configured"

(
  nice -n 19 cmake --build --preset tsan >build/build-tsan.log 2>&1 &&
    nice -n 19 cmake --build --preset fuzz >build/build-fuzz.log 2>&1
) &
side_builds=$!

cmake --build --preset asan
stamp "asan: built"

failed=()
if ! ctest --preset asan 2>&1 | tee build/test-asan.log; then
  failed+=(asan)
fi
stamp "asan: tested"

if ! wait "$side_builds"; then
  cat build/build-tsan.log build/build-fuzz.log 2>/dev/null | tail -n 60
  echo "FAILED: the ThreadSanitizer or fuzz build (its output is above)"
  exit 1
fi
stamp "tsan and fuzz: built"
for preset in tsan fuzz; do
  ctest --preset "$preset" || failed+=("$preset")
  stamp "$preset: tested"
done

echo
echo "== The full test run (unit, integration, end-to-end and Windows tests; asan preset):"
sed -n '/% tests passed/,$p' build/test-asan.log
if [ ${#failed[@]} -gt 0 ]; then
  echo "FAILED test runs: ${failed[*]} (their CTest output is above)"
  exit 1
fi
