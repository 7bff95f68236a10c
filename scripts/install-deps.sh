#!/usr/bin/env bash
# Installs every Debian package Velmora needs to build, run and test.
# Only missing packages are installed; safe to run any number of times.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache mold
  qtbase5-dev qtbase5-dev-tools libqt5sql5-sqlite libqt5svg5-dev qttools5-dev qttools5-dev-tools
  libboost-dev libboost-thread-dev libboost-system-dev
  liblog4cpp5-dev libtinyxml2-dev libquazip1-qt5-dev libssl-dev openssl zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  sqlite3 libsqlite3-dev gdb xvfb xauth fonts-wqy-zenhei qttranslations5-l10n poppler-utils
  libavcodec-dev libavutil-dev libswscale-dev libxcb1-dev libxcb-shm0-dev libxcb-xtest0-dev
  # A desktop's window manager and compositing manager: the dialog tests run under both.
  openbox xcompmgr
)

# One query for all of them: a start with nothing to install takes a fraction of a second.
declare -A installed=()
while read -r pkg status; do
  [[ "$status" == "install ok installed" ]] && installed[$pkg]=1
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${PACKAGES[@]}" 2>/dev/null || true)
missing=()
for pkg in "${PACKAGES[@]}"; do
  [[ -n "${installed[$pkg]:-}" ]] || missing+=("$pkg")
done

if ((${#missing[@]} == 0)); then
  echo "install-deps: all packages present"
  exit 0
fi

SUDO=""
if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
