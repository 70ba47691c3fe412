#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run,
# and generates the ru_RU.UTF-8 locale the tests use. Safe to run again:
# when everything is present it only checks and returns.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev libqt6sql6-sqlite
  zlib1g-dev libxlsxwriter-dev python3-openpyxl
  libgtest-dev libgmock-dev
  libemf2svg-dev libwmf-dev libexpat1-dev libjpeg-dev libpng-dev
  fonts-liberation2 fonts-urw-base35
  xvfb xauth xdotool x11-utils imagemagick libx11-dev
  desktop-file-utils groff-base
  dbus-daemon
  cups-daemon cups-client cups-filters poppler-utils
  clang libclang-rt-dev
  locales
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# Root installs directly (a minimal Debian has no sudo); anyone else needs it.
SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "setup: run as root, or install sudo, to install packages and the locale" >&2
    exit 1
  fi
  SUDO=(sudo)
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${SUDO[@]}" apt-get update -qq
  "${SUDO[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

if ! locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$'; then
  echo "setup: generating ru_RU.UTF-8"
  if ! grep -q '^ru_RU.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'ru_RU.UTF-8 UTF-8' | "${SUDO[@]}" tee -a /etc/locale.gen >/dev/null
  fi
  "${SUDO[@]}" locale-gen >/dev/null
fi
