#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks to build, run and test the program (only what is missing).
set -euo pipefail

packages=(cmake g++ make qt6-base-dev qt6-base-dev-tools libgl-dev qtbase5-dev
          xvfb xauth xdotool openbox x11-utils poppler-utils imagemagick desktop-file-utils shared-mime-info
          libxml2-utils fonts-dejavu-core python3 ccache ninja-build lld qt6-l10n-tools qttools5-dev-tools
          libqt6sql6-psql libqt5sql5-psql postgresql)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
