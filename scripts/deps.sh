#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the programs need, when missing. The
# desktop tests need an X server, a window manager, X input and clipboard tools, screenshots,
# and a real platform theme to set a dark colour scheme with; GLib's launcher and the desktop's
# file associations (xdg-utils, which asks file for a document's type) start installed menu
# items as a desktop's menu does; the X session library serves a session manager of their own;
# the X protocol library binds keys for the characters the tests type (and lets the editor ask
# the window manager to bring it to the front); the accessibility bus lets them read a program
# as a screen reader does; setpriv (util-linux) gives tests run as root a second user. HTML
# Tidy checks the mark-up of a page, Hunspell with its US English dictionary its spelling.
# Usage: scripts/deps.sh [extra-package ...]
set -euo pipefail

packages=(
    cmake g++ make pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-base-private-dev libgl-dev
    libgtest-dev googletest libbenchmark-dev libxcb-damage0-dev
    libmspack-dev mscompress zlib1g-dev
    libtidy-dev libhunspell-dev hunspell-en-us
    fonts-liberation libfontconfig-dev
    dbus dbus-bin desktop-file-utils appstream xdg-utils libglib2.0-bin file
    clang-format-14
    xvfb openbox xdotool x11-utils xclip imagemagick qt6ct libsm-dev libxcb1-dev at-spi2-core
    util-linux
    "$@"
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
