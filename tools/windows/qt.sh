#!/usr/bin/env bash
# Builds Qt for 64-bit Windows once into a cache and prints its prefix
# (tools/windows/qt-build.sh does the work), one run at a time: a second run
# started meanwhile waits for the first, then finds its cache entry made,
# instead of clearing the folder the first one is building in.
#
#   prefix=$(bash tools/windows/qt.sh)
#
# KORVEX_CACHE sets the cache folder (default ~/.cache/korvex).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cache="${KORVEX_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/korvex}"
mkdir -p "$cache"
exec 9>"$cache/qt.lock"
if ! flock -n 9; then
  printf 'windows/qt: %s\n' "another build of Qt for Windows is running; waiting for it" >&2
  flock 9
fi
bash "$here/qt-build.sh"
