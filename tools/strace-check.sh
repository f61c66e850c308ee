#!/usr/bin/env bash
# Runs the real program through a scripted session on a virtual display
# under strace, and lists every file it opens and every socket it makes.
# Fails if it opens anything in the user's home or working directory, or a
# socket other than the local one to the display server.
# Needs: strace xvfb xauth xdotool (apt-get install them as root).
set -euo pipefail
cd "$(dirname "$0")/.."
[[ -x build/release/ui/korvex ]] || { echo "build first: bash tools/run.sh" >&2; exit 1; }

if [[ "${1:-}" != "--inside" ]]; then
  exec xvfb-run -a -s "-screen 0 800x600x24 -dpi 96" "$0" --inside
fi

trace=$(mktemp)
strace -f -qq -e trace=openat,open,creat,connect,socket -o "$trace" build/release/ui/korvex &
program=$!
sleep 2
window=$(xdotool search --sync --name "Enchant Simulator" | head -1)
xdotool windowactivate --sync "$window" || true
for _ in $(seq 1 40); do xdotool key space; done   # presses, by key
xdotool key Return
eval "$(xdotool getwindowgeometry --shell "$window")"
at() { xdotool mousemove "$((X + $1))" "$((Y + $2))" click 1; sleep 0.3; }
at 287 199      # Status
xdotool key --window "$(xdotool search --name 'Korvex • Status' | head -1)" Escape
at 379 199      # Settings
xdotool type --delay 20 "7"
at 463 199      # Exit
wait "$program" || true

# Only calls that succeeded: the libraries probe many paths that do not exist.
opened=$(grep -E 'open(at)?\(' "$trace" | grep -v '= -1' |
  sed -E 's/.*open(at)?\([^"]*"([^"]+)".*/\2/' | sort -u)
echo "Files opened, by folder:"
sed -E 's#/[^/]*$#/#' <<<"$opened" | sort | uniq -c | sort -rn
echo
echo "Sockets and connections:"
grep -E 'socket\(|connect\(' "$trace" | sed -E 's/^[0-9]+ +//' | sort | uniq -c
echo

# What may be opened in the home folder: the font and keyboard-compose caches
# that fontconfig and the input method read for every program.
status=0
if grep -E "^(${HOME}|$(pwd))/" <<<"$opened" |
     grep -vE "^${HOME}/(\.cache/fontconfig|\.fontconfig)/|^${HOME}/(\.XCompose|\.config/XCompose)$|^$(pwd)/build/release/ui/korvex$"; then
  echo "FAIL: opened files in the home or working directory (above)"; status=1
fi
if grep -E 'connect\(' "$trace" | grep -v '= -1' | grep -vE 'sun_path=@?"/tmp/\.X11-unix/X[0-9]+"'; then
  echo "FAIL: a connection other than to the display server (above)"; status=1
fi
[[ $status == 0 ]] && echo "OK: no file of the user's and no socket but the display's"
rm -f "$trace"
exit $status
