#!/usr/bin/env bash
# Sets the machine up, builds the test configurations and runs every test: the unit and
# integration tests under AddressSanitizer and UndefinedBehaviorSanitizer, the bridge and
# page-call tests under ThreadSanitizer, each fuzz target for a short fixed time, and then the
# full test configuration, whose CTest summary ends the output. Fails if any run failed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

failed=()
for preset in asan tsan fuzz; do
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  ctest --preset "$preset" || failed+=("$preset")
  echo "== $preset: done at ${SECONDS} s"
done

cmake --preset ci
cmake --build --preset ci
echo "== ci: built at ${SECONDS} s"
if [ ${#failed[@]} -gt 0 ]; then
  echo "FAILED test runs: ${failed[*]} (their CTest output is above)"
fi
status=0
ctest --preset ci || status=$?
if [ ${#failed[@]} -gt 0 ]; then
  exit 1
fi
exit "$status"
