#!/usr/bin/env bash
# Builds Qt for 64-bit Windows from Debian's own source package of the Qt the
# host has, once, into a cache outside the source tree, and prints the
# prefix it was installed to. A cache entry is keyed by the Qt version and a
# hash of this script (the options below), so a changed option builds anew
# and an unchanged one is reused.
#
#   prefix=$(bash tools/windows/qt.sh)
#
# KORVEX_CACHE sets the cache folder (default ~/.cache/korvex). Progress goes
# to stderr; the full build log stays in the cache next to the prefix.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"

say() { printf 'windows/qt: %s\n' "$*" >&2; }
fail() { say "FAILED: $*"; exit 1; }

# The cross Qt must match the host's tools (moc, rcc, uic) to the version.
host_qt=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null) \
  || fail "qt6-base-dev is not installed (tools/deps.sh installs it)"
upstream=${host_qt%%+*}; upstream=${upstream#*:}
key=$( { cat "$0" "$repo/cmake/mingw-w64-x86_64.cmake"; echo "$host_qt"; } | sha256sum | cut -c1-12)
cache="${KORVEX_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/korvex}"
prefix="$cache/qt-$upstream-win64-$key"

if [[ -f "$prefix/.complete" ]]; then
  say "reusing $prefix"
  echo "$prefix"
  exit 0
fi

work="$cache/qt-build-$key"
log="$work/build.log"
step() { local name=$1; shift; say "$name"; "$@" >>"$log" 2>&1 || { tail -n 30 "$log" >&2; fail "$name (see $log)"; }; }

# A build that was stopped (a session ended, the machine rebooted) goes on
# where it was: ninja redoes only what is missing.
if [[ -f "$work/.configured" ]]; then
  say "resuming the build in $work (log: $log)"
  cd "$work"
else
  rm -rf "$work" "$prefix"
  mkdir -p "$work/lists/partial" "$work/sources"
  say "building Qt $upstream for Windows into $prefix (about an hour of CPU time; log: $log)"

  # Debian's source entries, made from the binary ones this machine already
  # uses, in a private apt state: the system's sources stay as they are.
  for file in /etc/apt/sources.list.d/*.sources; do
    [[ -f "$file" ]] && sed -E 's/^Types:.*/Types: deb-src/' "$file" > "$work/sources/$(basename "$file")"
  done
  if [[ -f /etc/apt/sources.list ]]; then
    sed -nE 's/^deb (.*)/deb-src \1/p' /etc/apt/sources.list > "$work/sources/from-list.list"
  fi
  apt_opts=(-q -o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$work/sources"
            -o "Dir::State::Lists=$work/lists" -o APT::Sandbox::User=root)

  cd "$work"
  step "fetching the source list" timeout 600 apt-get "${apt_opts[@]}" update
  step "downloading qt6-base $host_qt" timeout 1200 apt-get "${apt_opts[@]}" source --download-only "qt6-base=$host_qt"
  step "unpacking with Debian's patches" dpkg-source -x ./qt6-base_*.dsc src
fi

# Without OpenGL the windows platform plugin still asks the dynamic OpenGL
# loader whether it is a software one, from code that only the dynamicgl
# feature guards; that feature stays on (it follows the target, not the
# opengl switch), so the guard gets the opengl condition too. Idempotent.
window_cpp=src/src/plugins/platforms/windows/qwindowswindow.cpp
if ! grep -q 'QT_CONFIG(dynamicgl) && QT_CONFIG(opengl)' "$window_cpp"; then
  step "guarding the plugin's OpenGL check" \
    sed -i 's/^#if QT_CONFIG(dynamicgl)$/#if QT_CONFIG(dynamicgl) \&\& QT_CONFIG(opengl)/' "$window_cpp"
  grep -q 'QT_CONFIG(dynamicgl) && QT_CONFIG(opengl)' "$window_cpp" \
    || fail "the OpenGL check in $window_cpp is not where it was; look at it again"
fi

multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)
# Everything Korvex does not use is off; Qt's bundled copies of the image,
# font and regex libraries are used instead of system ones, which MinGW lacks.
# The Debian source drops wintab.h, hence no tablet events.
if [[ ! -f "$work/.configured" ]]; then
  step "configuring" cmake -S src -B build -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$multiarch/cmake" \
    -DBUILD_SHARED_LIBS=ON \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_dbus=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_xml=OFF \
    -DFEATURE_concurrent=OFF -DFEATURE_printsupport=OFF -DFEATURE_opengl=OFF \
    -DFEATURE_vulkan=OFF -DFEATURE_icu=OFF -DFEATURE_zstd=OFF -DFEATURE_glib=OFF \
    -DFEATURE_openssl=OFF -DFEATURE_tabletevent=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
    -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF \
    -DFEATURE_system_pcre2=OFF -DFEATURE_system_doubleconversion=OFF \
    -DFEATURE_testlib=ON -DFEATURE_widgets=ON -DFEATURE_gui=ON
  touch "$work/.configured"
fi
step "building (ninja, $(nproc) jobs)" cmake --build build --parallel "$(nproc)"
step "installing" cmake --install build --prefix "$prefix"
touch "$prefix/.complete"
rm -rf "$work"
say "done: $prefix"
echo "$prefix"
