#!/usr/bin/env bash
# Runs one command inside a private desktop session and returns its exit status:
#   gui_session.sh [--no-wm] <command> [args...]
# The session is a fresh Xvfb (1920x1080x24, a free display number chosen by the server), the
# openbox window manager (unless --no-wm), a private D-Bus session bus, NO_AT_BRIDGE=1, and a
# fresh HOME with XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_CACHE_HOME inside it, and
# XDG_RUNTIME_DIR in a short folder of its own under /tmp: what lands there becomes a Unix socket
# address (107 bytes at most; the web engine's sandbox binds its proxies there).
# Leak reports of sanitizer builds leave out the GUI libraries' own caches.
# Everything the session started is stopped by its process id, and the folders are removed.
# GUI_SESSION_KEEP=1 keeps the folders and prints their paths.
set -euo pipefail

with_wm=1
if [ "${1:-}" = "--no-wm" ]; then
  with_wm=0
  shift
fi
if [ $# -eq 0 ]; then
  echo "usage: $0 [--no-wm] <command> [args...]" >&2
  exit 2
fi

root=$(mktemp -d "${TMPDIR:-/tmp}/gui-session.XXXXXX")
runtime=$(mktemp -d /tmp/ostrel-XXXXXX)
xvfb_pid=""
wm_pid=""
# Never changes the command's exit status: helpers of the engine may still be writing their
# caches for a moment, so the folder is removed again until it is gone.
cleanup() {
  set +e
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  if [ "${GUI_SESSION_KEEP:-0}" = "1" ]; then
    echo "gui_session: kept $root and $runtime" >&2
  else
    for _ in $(seq 1 20); do
      rm -rf "$root" "$runtime" 2>/dev/null && break
      sleep 0.1
    done
  fi
}
trap cleanup EXIT

mkdir -p "$root/home" "$root/config" "$root/data" "$root/cache"

# The server picks a free display and writes its number to the descriptor.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset \
  3>"$root/display" 2>"$root/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 1 200); do
  [ -s "$root/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$root/xvfb.log" >&2; exit 1; }
  sleep 0.05
done
[ -s "$root/display" ] || { echo "gui_session: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(tr -d '[:space:]' <"$root/display")"

export HOME="$root/home"
export XDG_CONFIG_HOME="$root/config"
export XDG_DATA_HOME="$root/data"
export XDG_CACHE_HOME="$root/cache"
export XDG_RUNTIME_DIR="$runtime"
export NO_AT_BRIDGE=1
# In sanitizer builds: leaks inside the system's GUI libraries are not the program's.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(cd "$(dirname "$0")" && pwd)/gui/lsan_suppressions.txt"
unset WAYLAND_DISPLAY GDK_BACKEND DBUS_SESSION_BUS_ADDRESS

if [ "$with_wm" = "1" ]; then
  openbox --sm-disable >"$root/openbox.log" 2>&1 &
  wm_pid=$!
  for _ in $(seq 1 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    kill -0 "$wm_pid" 2>/dev/null || { cat "$root/openbox.log" >&2; exit 1; }
    sleep 0.05
  done
fi

status=0
dbus-run-session -- "$@" || status=$?
exit "$status"
