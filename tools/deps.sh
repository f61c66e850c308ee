#!/usr/bin/env bash
# Installs, on Debian 12 as root, whatever the build and the tests need and
# the machine does not have yet. Installs nothing when everything is there.
set -euo pipefail

packages=(
  cmake make g++ pkgconf
  libgtest-dev libbenchmark-dev
  qt6-base-dev libgl-dev
  desktop-file-utils appstream
  lintian dpkg-dev  # the Debian package and its check (dpkg-shlibdeps)
)
# --run: a virtual display for starting the program without one.
# --desktop: that display with a window manager and the tools that drive the
# program and look at it (tools/strace-check.sh, tools/screenshots.sh).
# --fuzz: clang and its runtimes; libFuzzer and clang's sanitizer runtimes
# are in libclang-rt-14-dev, which clang only recommends. (The sanitizer
# runtimes of g++ come with g++ itself.)
for flag in "$@"; do
  case "$flag" in
    --run) packages+=(xvfb xauth) ;;
    --desktop) packages+=(xvfb xauth openbox xdotool imagemagick strace) ;;
    --fuzz) packages+=(clang libclang-rt-14-dev) ;;
    *) echo "usage: $0 [--run] [--desktop] [--fuzz]" >&2; exit 2 ;;
  esac
done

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
