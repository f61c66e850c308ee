#!/usr/bin/env bash
# Installs, as root on Debian 12 or 13 or Ubuntu 24.04, whatever the build and
# the tests need and the machine does not have yet. Installs nothing when
# everything is there.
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
# --windows: the Windows build (tools/windows.sh): the MinGW-w64 cross
# compiler with posix threads (Qt needs them), wine to run the tests and the
# program, NSIS for the setup, icoutils to read the program's resources,
# ninja, ccache, and a virtual display to start the installed program on.
# --fuzz: clang and its runtimes; libFuzzer and clang's sanitizer runtimes
# are in libclang-rt-<version>-dev, which clang only recommends, for the
# version the distribution's clang is (looked up below). The sanitizer
# runtimes of g++ come with g++ itself.
fuzz=false
for flag in "$@"; do
  case "$flag" in
    --run) packages+=(xvfb xauth) ;;
    --desktop) packages+=(xvfb xauth openbox xdotool imagemagick strace) ;;
    --windows) packages+=(g++-mingw-w64-x86-64-posix wine64 nsis icoutils ninja-build ccache
                          xvfb xauth xdotool imagemagick unzip) ;;
    --fuzz) packages+=(clang); fuzz=true ;;
    *) echo "usage: $0 [--run] [--desktop] [--windows] [--fuzz]" >&2; exit 2 ;;
  esac
done

export DEBIAN_FRONTEND=noninteractive
updated=false
update_once() {
  $updated || apt-get update -q
  updated=true
}

# The clang package depends on clang-<version>; the installed one's if clang
# is there, otherwise the one apt would install.
clang_version() {
  { dpkg-query -W -f='${Depends}\n' clang 2>/dev/null || apt-cache depends clang 2>/dev/null; } |
    grep -oE '(^|[ ,])clang-[0-9]+' | grep -oE '[0-9]+' | head -1
}
if $fuzz; then
  version=$(clang_version || true)
  if [[ -z "$version" ]]; then
    update_once
    version=$(clang_version || true)
  fi
  if [[ -n "$version" ]]; then
    packages+=("libclang-rt-$version-dev")
  else
    echo "deps: no clang package found; the fuzzing step will say it can't run" >&2
  fi
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  update_once
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
