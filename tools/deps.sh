#!/usr/bin/env bash
# Installs, on Debian 12 as root, whatever the build and the tests need and
# the machine does not have yet. Installs nothing when everything is there.
set -euo pipefail

packages=(
  cmake make g++ pkgconf
  libgtest-dev libbenchmark-dev
  qt6-base-dev libgl-dev
  fonts-wine
)
if [[ "${1:-}" == "--run" ]]; then
  packages+=(xvfb xauth)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
