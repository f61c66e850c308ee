#!/usr/bin/env bash
# The Windows edition, built on this Debian machine (as root): installs what
# is missing, builds Qt for Windows once into a cache (tools/windows/qt.sh),
# cross-builds Korvex (preset windows), runs the whole test suite under wine,
# makes the setup and the portable zip, and checks both under wine on a
# virtual display (tools/windows/check-packages.sh). Every step is bounded in
# time; a failure names its step.
#
#   bash tools/windows.sh
#
# Makes build/windows/korvex-<version>-win64.exe and .zip.
set -euo pipefail
cd "$(dirname "$0")/.."

started=$SECONDS
# step NAME SECONDS COMMAND...: runs COMMAND, at most SECONDS long.
step() {
  local name=$1 limit=$2 begun=$SECONDS status=0
  shift 2
  echo "== windows: $name"
  timeout -k 10 "$limit" "$@" || status=$?
  if ((status == 124 || status == 137)); then
    echo "windows: FAILED at \"$name\": still running after $limit s" >&2
    exit 1
  elif ((status != 0)); then
    echo "windows: FAILED at \"$name\" (exit $status)" >&2
    exit "$status"
  fi
  echo "== windows: $name: $((SECONDS - begun)) s"
}

step "installing what is missing" 1800 bash tools/deps.sh --windows

# About an hour of CPU time when the cache is cold, seconds when warm.
qt_log=$(mktemp)
trap 'rm -f "$qt_log"' EXIT
step "Qt for Windows" 5400 bash -c 'bash tools/windows/qt.sh >"$1"' _ "$qt_log"
export KORVEX_WINDOWS_QT
KORVEX_WINDOWS_QT=$(tail -n 1 "$qt_log")

# ccache keyed by paths relative to the checkout, so another clone (CI's)
# reuses what this one compiled.
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
fi
step "configuring" 300 cmake --preset windows "${launcher[@]}"
step "building" 3600 cmake --build --preset windows -j"$(nproc)"
step "testing under wine" 3600 ctest --preset windows -j"$(nproc)"
step "packaging" 900 bash -c 'cd build/windows && cpack'

version=$(sed -nE 's/^set\(CPACK_PACKAGE_VERSION "([^"]+)"\)/\1/p' build/windows/CPackConfig.cmake)
setup=build/windows/korvex-$version-win64.exe
zip=build/windows/korvex-$version-win64.zip
step "checking the setup and the zip under wine" 900 bash tools/windows/check-packages.sh "$setup" "$zip"

echo "windows: made $setup and $zip in $((SECONDS - started)) s"
