# Sourced (after tools/drive.sh) by the scripts that run the shipped Windows
# program under wine on a virtual display (check-packages.sh, screenshots.sh).
# Sets $wine and $wineserver and makes a fresh prefix in $work, which it
# removes on exit, with no path to the build's DLLs: what runs must bring
# its own.

# Debian puts wine64 in wine's own library folder, not on PATH.
wine=/usr/lib/wine/wine64
[[ -x $wine ]] || wine=$(command -v wine64 || command -v wine) || die "wine64 is not installed"
wineserver=$(dirname "$wine")/wineserver
[[ -x $wineserver ]] || wineserver=$(command -v wineserver) || die "wineserver is not installed"

work=$(mktemp -d)
# No offer to download Mono or Gecko, and no menu entries or file types
# written into the Linux user's home (winemenubuilder).
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset WINEPATH
trap 'timeout 20 "$wineserver" -k 2>/dev/null || true; rm -rf "$work"' EXIT

timeout 300 "$wine" wineboot --init >/dev/null 2>&1 || die "wineboot did not make the wine prefix"
timeout 60 "$wineserver" -w || die "wine did not settle after making the prefix"
