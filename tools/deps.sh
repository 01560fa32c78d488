#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need,
# when any of them is missing. Runs apt-get as root (or through sudo).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config python3
  # The compiler cache tools/test.sh builds through, and the linker the
  # build prefers (much faster on the sanitized programs).
  ccache lld
  qt6-base-dev libqt6sql6-sqlite qt6-5compat-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
  libquazip1-qt6-dev libsqlite3-dev sqlite3 zlib1g-dev libudev-dev libsodium-dev
  libxml2-dev
  zip unzip libxml2-utils xvfb
  # Independent judges and resources the tests and the windows use.
  openssl
  geographiclib-tools
  iso-codes
  fonts-liberation
  desktop-file-utils
  shared-mime-info
  curl
  dosfstools
  fusefat
  # The clock set into a repeated DST hour for the synchronisation runs.
  faketime
  # The tray host and the window lister of the screenshot program.
  trayer
  x11-utils
)
if [ -n "${ZW_EXTRA_PACKAGES:-}" ]; then
  read -r -a extra <<<"$ZW_EXTRA_PACKAGES"
  packages+=("${extra[@]}")
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
