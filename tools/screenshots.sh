#!/usr/bin/env bash
# Takes the screenshots in docs/ from the real program on a virtual display
# with a small window manager, so the title bars show as a user sees them.
# Each step waits at most a few seconds for the window it expects.
# Installs what it needs and builds the program when missing (as root).
#
#   bash tools/screenshots.sh      docs/*-window.png at 100 %
#   bash tools/screenshots.sh 2    docs/*-window-2x.png at 200 % (whole scales)
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/drive.sh

scale="${1:-1}"
[[ "$scale" =~ ^[1-4]$ ]] || scale="${2:-1}"
if [[ "${1:-}" != "--inside" ]]; then
  [[ "$scale" =~ ^[1-4]$ ]] || die "usage: $0 [whole scale factor, 1 to 4]"
  prepare_program
  exec xvfb-run -a -s "-screen 0 $((800 * scale))x$((600 * scale))x24 -dpi 96" "$0" --inside "$scale"
fi
export QT_SCALE_FACTOR="$scale"
suffix=""
((scale == 1)) || suffix="-${scale}x"

export HOME=$(mktemp -d) DBUS_SESSION_BUS_ADDRESS=disabled: # see strace-check.sh
openbox >/dev/null 2>&1 &
manager=$!
window_manager_ready
timeout 60 build/release/ui/korvex &
program=$!
trap 'kill $program $manager 2>/dev/null || true; rm -rf "$HOME"' EXIT

# xdotool reports a decorated window's client origin one title bar too low
# under openbox; these offsets take in the title bar and the border.
shoot() { # window id, output file
  eval "$(xdotool getwindowgeometry --shell "$1")"
  import -window root -crop "$((WIDTH + 2))x$((HEIGHT + 21))+$((X - 1))+$((Y - 41))" "$2"
}

# Lets the window manager draw the frame and the window its last change.
settle() { xdotool sleep 0.5; }

main=$(window_id "Enchant Simulator" 30)
timeout 10 xdotool windowactivate --sync "$main" || die "the main window did not take the focus"
for _ in $(seq 1 12); do xdotool key space; done
settle
shoot "$main" "docs/main-window$suffix.png"

press "$main" Btn_Status
status=$(window_id "Korvex • Status")
xdotool mousemove $((250 * scale)) $((120 * scale)) # the pointer off the buttons
settle
shoot "$status" "docs/status-window$suffix.png"
timeout 10 xdotool windowactivate --sync "$status" key alt+F4 || die "Status did not take the focus"
window_gone "Korvex • Status"

press "$main" Btn_Settings
settings=$(window_id "Korvex • Settings")
xdotool mousemove $((250 * scale)) $((120 * scale))
settle
shoot "$settings" "docs/settings-window$suffix.png"

press "$main" Btn_Exit
program_ends "$program" 10
