#!/usr/bin/env bash
# Sets the machine up, builds the demo configuration (its hosted host is a local HTTPS demo
# host whose generated certificate only this build trusts), serves demo/ and opens the program
# on it. Without a display it runs on a private Xvfb and writes a screenshot of the window to
# build/demo/demo-screenshot.png.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset demo
cmake --build --preset demo --target ostrel-desktop

build=build/demo
port=$(sed -n 's/^OSTREL_E2E_PORT:[A-Z]*=//p' "$build/CMakeCache.txt")
cert="$build/test-host/cert.pem"
key="$build/test-host/key.pem"

if [ -z "${DISPLAY:-}" ]; then
  exec python3 scripts/demo_headless.py --program "$build/src/ostrel-desktop" --pages demo \
    --port "$port" --cert "$cert" --key "$key" --output "$build/demo-run" \
    --screenshot "$build/demo-screenshot.png"
fi

PYTHONPATH=tests/e2e python3 -m harness.test_host --port "$port" --cert "$cert" --key "$key" --pages demo &
host_pid=$!
trap 'kill "$host_pid" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then break; fi
  sleep 0.1
done
"$build/src/ostrel-desktop"
