#!/usr/bin/env bash
# Installs the Debian packages murmo needs to build, test and run, when missing.
set -euo pipefail
packages=(cmake ninja-build g++ qt6-base-dev libsdl2-dev libgtest-dev libgmock-dev
          libbenchmark-dev fonts-ipafont-gothic xvfb xdotool x11-utils imagemagick sox python3
          qt6-translations-l10n cups printer-driver-cups-pdf poppler-utils clang
          libclang-rt-14-dev fluxbox xclip desktop-file-utils appstream dpkg-dev pulseaudio
          pulseaudio-utils fcitx5 fcitx5-mozc fcitx5-frontend-qt6 dbus libmecab-dev
          mecab-ipadic-utf8 stress-ng libpulse-dev pkg-config pipewire pipewire-pulse wireplumber
          qt6-wayland weston wl-clipboard at-spi2-core python3-pyatspi)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update -qq || true
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
