#!/usr/bin/env bash
# Installs every system package Trovadex needs to build, run and test on Debian 12.
# Idempotent: apt-get skips what is already there. Runs as root or through sudo.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev libgl-dev
  libcurl4-openssl-dev libssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth fonts-dejavu-core fonts-dejavu-extra libx11-dev
  locales-all             # the decimal-comma locale the tests run the program under
  desktop-file-utils appstream lintian dpkg-dev   # the install and package checks
  clang-format            # the formatting check
  # What a user's desktop adds and Qt loads on its own, so the tests meet it too: the SVG image and icon plugins,
  # the other image formats, the GTK and portal platform themes, the Qt settings tool, a D-Bus session bus (the
  # tests run in one) and the accessibility bus.
  libqt6svg6 qt6-image-formats-plugins qt6-gtk-platformtheme qt6-xdgdesktopportal-platformtheme qt6ct
  dbus dbus-x11 at-spi2-core
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
