#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run. Idempotent.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  # libraries
  libgtk-3-dev libwebkit2gtk-4.1-dev nlohmann-json3-dev libcurl4-openssl-dev libsodium-dev
  libzip-dev libidn2-dev libspdlog-dev libfmt-dev libnotify-dev libexpected-dev
  libgtest-dev libgmock-dev
  # tools used by tests, the demo host and the icon script
  minisign openssl python3 xvfb xauth openbox xdotool x11-utils imagemagick dbus dbus-x11
  dunst libnotify-bin desktop-file-utils xdg-utils tinyproxy librsvg2-bin icnsutils
  ca-certificates
  # the Windows build (mingw-w64, GoogleTest's sources) and its tests under Wine
  g++-mingw-w64-x86-64-posix googletest wine64 wine
)

if [ "$(id -u)" -ne 0 ]; then
  exec sudo "$0" "$@"
fi

export DEBIAN_FRONTEND=noninteractive
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  apt-get -o DPkg::Lock::Timeout=1200 update
  apt-get -o DPkg::Lock::Timeout=1200 install -y --no-install-recommends "${missing[@]}"
fi
