#!/usr/bin/env bash
# Takes the screenshots in docs/ from the real program on a virtual display
# with a small window manager, so the title bars show as a user sees them.
# Needs: xvfb openbox xdotool imagemagick (apt-get install them as root).
set -euo pipefail
cd "$(dirname "$0")/.."
[[ -x build/release/ui/korvex ]] || { echo "build first: bash tools/run.sh" >&2; exit 1; }

if [[ "${1:-}" != "--inside" ]]; then
  exec xvfb-run -a -s "-screen 0 800x600x24 -dpi 96" "$0" --inside
fi

openbox >/dev/null 2>&1 &
sleep 0.5
build/release/ui/korvex &
program=$!
trap 'kill $program 2>/dev/null || true' EXIT
sleep 1.5

# xdotool reports a decorated window's client origin one title bar too low
# under openbox; these offsets take in the title bar and the border.
shoot() { # window title, output file
  local id
  id=$(xdotool search --name "$1" | head -1)
  eval "$(xdotool getwindowgeometry --shell "$id")"
  import -window root -crop "$((WIDTH + 2))x$((HEIGHT + 21))+$((X - 1))+$((Y - 41))" "$2"
}

for _ in $(seq 1 12); do xdotool key space; sleep 0.05; done
sleep 0.5
shoot "Enchant Simulator" docs/main-window.png
xdotool mousemove 432 410 click 1; sleep 0.7
xdotool mousemove 250 120; sleep 0.3
shoot "Korvex • Status" docs/status-window.png
xdotool windowunmap "$(xdotool search --name 'Korvex • Status' | head -1)"; sleep 0.3
xdotool mousemove 515 410 click 1; sleep 0.7
xdotool mousemove 250 120; sleep 0.3
shoot "Korvex • Settings" docs/settings-window.png
