#!/usr/bin/env bash
# Runs the Windows build's test programs under Wine. One prefix is prepared per test run; each
# program then runs in a fresh copy of it, under a wineserver of its own that is always
# stopped at the end. Wine's null display driver stands in for an X server.
#
#   wine.sh build <source folder>               configure and build the preset "windows"
#   wine.sh prepare <work folder>               prepare <work folder>/template
#   wine.sh run <work folder> <program> [args]  run a program in a fresh copy of the template
#   wine.sh clean <work folder>                 remove the template
set -euo pipefail

# Wine converts arguments, paths and the environment with the Unix codeset.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
# Quiet: also keeps the wine wrapper's note about the missing 32-bit part away.
export WINEDEBUG=-all
unset DISPLAY WAYLAND_DISPLAY

command=${1:?command}
shift

stop_server() {
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
}

case "$command" in
  build)
    cd "${1:?source folder}"
    cmake --preset windows >/dev/null
    cmake --build --preset windows
    ;;
  prepare)
    work=${1:?work folder}
    mkdir -p "$work"
    rm -rf "$work/template"
    export WINEPREFIX="$work/template"
    trap stop_server EXIT
    wineboot --init >/dev/null 2>&1
    # Set before any window exists: a running server keeps the driver it started with.
    wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null
    stop_server
    grep -q '"Graphics"="null"' "$WINEPREFIX/user.reg"
    ;;
  run)
    work=${1:?work folder}
    program=${2:?program}
    shift 2
    [ -d "$work/template" ] || { echo "no prepared prefix in $work" >&2; exit 2; }
    prefix=$(mktemp -d "$work/prefix.XXXXXX")
    export WINEPREFIX="$prefix"
    trap 'stop_server; rm -rf "$prefix"' EXIT
    cp -a "$work/template/." "$prefix/"
    # One server for every process of the run; it must not hold this script's output open.
    wineserver -p >/dev/null 2>&1 </dev/null
    cd "$(dirname "$program")"
    wine "$program" "$@"
    ;;
  clean)
    rm -rf "${1:?work folder}/template"
    ;;
  *)
    echo "unknown command $command" >&2
    exit 2
    ;;
esac
