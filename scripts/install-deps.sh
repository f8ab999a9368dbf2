#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need (run as root on a
# fresh machine; does nothing when everything is there).
set -euo pipefail
packages=(cmake make g++ pkg-config libncurses-dev ncurses-base libgtest-dev tmux clang clang-tidy libclang-rt-dev
  libcairo2-dev libpng-dev libfreetype-dev libfontconfig-dev fonts-dejavu-core fonts-dejavu-extra poppler-utils
  cups cups-client cups-daemon cups-filters
  libpugixml-dev qpdf libqpdf-dev icc-profiles-free libxml2-utils default-jre-headless libsaxonhe-java python3
  libreoffice-calc-nogui
  dpkg-dev file lintian man-db)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if ((${#missing[@]})); then
  if [ "$(id -u)" != 0 ]; then
    echo "missing packages: ${missing[*]} (run as root to install them)" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
