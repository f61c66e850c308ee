#!/usr/bin/env bash
# Takes README's Windows screenshots (docs/windows-*.png) from the Windows
# build running under wine with Qt's windows platform, on a virtual display.
# Wine draws the window frames itself (no window manager), as Windows would.
# Needs build/windows from tools/windows.sh; every wait is bounded.
#
#   bash tools/windows/screenshots.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/drive.sh

if [[ "${1:-}" != "--inside" ]]; then
  [[ -f build/windows/ui/korvex.exe ]] || die "no build/windows/ui/korvex.exe: run tools/windows.sh first"
  exec xvfb-run -a -s "-screen 0 800x600x24 -dpi 96" "$0" --inside
fi

wine=/usr/lib/wine/wine64
[[ -x $wine ]] || wine=$(command -v wine64) || die "wine64 is not installed"
wineserver=$(dirname "$wine")/wineserver
[[ -x $wineserver ]] || wineserver=$(command -v wineserver) || die "wineserver is not installed"

work=$(mktemp -d)
# No Mono or Gecko offer; no menu entries in the Linux user's home.
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset WINEPATH
trap 'timeout 20 "$wineserver" -k 2>/dev/null || true; rm -rf "$work"' EXIT

# The program as it is shipped: the install tree, DLLs and plugins beside it.
cmake --install build/windows --prefix "$work/korvex" >/dev/null || die "installing into $work failed"
timeout 300 "$wine" wineboot --init >/dev/null 2>&1 || die "wineboot did not make the prefix"
timeout 60 "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1 ||
  die "could not set wine to draw the frames"
timeout 60 "$wineserver" -w || die "wine did not settle"

timeout -k 5 120 "$wine" "$work/korvex/korvex.exe" >/dev/null 2>&1 &
program=$!

shoot() { # window id, output file
  eval "$(xdotool getwindowgeometry --shell "$1")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" "$2"
}
settle() { xdotool sleep 0.7; }

main=$(window_id "Enchant Simulator" 60)
timeout 10 xdotool windowfocus --sync "$main" || die "the main window did not take the focus"
for _ in $(seq 1 12); do xdotool key space; done
settle
shoot "$main" docs/windows-main.png

press "$main" Btn_Status
status=$(window_id "Korvex • Status")
settle
shoot "$status" docs/windows-status.png
timeout 10 xdotool windowfocus --sync "$status" key Escape || die "Status did not take the focus"
window_gone "Korvex • Status"

press "$main" Btn_Settings
settings=$(window_id "Korvex • Settings")
settle
shoot "$settings" docs/windows-settings.png
timeout 10 xdotool windowfocus --sync "$settings" key Escape || die "Settings did not take the focus"
window_gone "Korvex • Settings"

timeout 10 xdotool windowfocus --sync "$main" || die "the main window did not take the focus"
xdotool key --clearmodifiers ctrl+o
odds=$(window_id "Korvex • Odds")
settle
shoot "$odds" docs/windows-odds.png

press "$main" Btn_Exit
program_ends "$program" 20
