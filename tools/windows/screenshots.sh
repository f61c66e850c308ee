#!/usr/bin/env bash
# Takes the Windows screenshots shown in docs/windows.md (docs/windows-*.png)
# from the Windows build running under wine with Qt's windows platform, on a
# virtual display.
# Wine draws the window frames itself (no window manager), as Windows would.
# Needs build/windows from tools/windows.sh; every wait is bounded.
#
#   bash tools/windows/screenshots.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/drive.sh

if [[ "${1:-}" != "--inside" ]]; then
  [[ -f build/windows/ui/korvex.exe ]] || die "no build/windows/ui/korvex.exe: run tools/windows.sh first"
  exec xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" "$0" --inside
fi

source tools/windows/wine.sh

# The program as it is shipped: the install tree, DLLs and plugins beside it.
cmake --install build/windows --prefix "$work/korvex" >/dev/null || die "installing into $work failed"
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

# tool_window BUTTON TITLE FILE: opens a tool window by its key, shoots it,
# and closes it with Escape.
tool_window() {
  press "$main" "$1"
  local id
  id=$(window_id "$2")
  settle
  shoot "$id" "$3"
  timeout 10 xdotool windowfocus --sync "$id" key Escape || die "$2 did not take the focus"
  window_gone "$2"
}
tool_window Btn_Status "Korvex • Status" docs/windows-status.png
tool_window Btn_Settings "Korvex • Settings" docs/windows-settings.png

timeout 10 xdotool windowfocus --sync "$main" || die "the main window did not take the focus"
xdotool key --clearmodifiers ctrl+o
odds=$(window_id "Korvex • Odds")
settle
shoot "$odds" docs/windows-odds.png

press "$main" Btn_Exit
program_ends "$program" 20
