#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
# Run by run.sh and test.sh; safe to run again (it installs nothing when all are present).
set -euo pipefail

RULER_PACKAGES=(
  build-essential cmake ninja-build pkg-config clang
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev zlib1g-dev libx11-dev
  libsqlite3-dev libicu-dev nlohmann-json3-dev
  libgtest-dev libbenchmark-dev
  fonts-dejavu-core fonts-noto-core fonts-noto-cjk fonts-noto-color-emoji
  xvfb xauth libnotify-dev
  dunst dbus-daemon dbus-bin xdotool x11-apps xclip openbox imagemagick jq
  lintian help2man desktop-file-utils appstream librsvg2-bin man-db
)

missing=()
for p in "${RULER_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "ruler: installing missing packages: ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then SUDO=(); elif command -v sudo >/dev/null; then SUDO=(sudo); else
    echo "ruler: cannot install packages (not root and no sudo). Install them by hand:" >&2
    echo "  apt-get install ${missing[*]}" >&2
    exit 1
  fi
  if ! { "${SUDO[@]}" apt-get update -qq && \
         DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"; }; then
    echo "ruler: apt-get failed. Install these packages by hand, then run again:" >&2
    echo "  apt-get install ${missing[*]}" >&2
    exit 1
  fi
fi
