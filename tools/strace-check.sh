#!/usr/bin/env bash
# Runs the real program through a scripted session on a virtual display
# under strace, and lists every file it opens and every socket it makes.
# Fails if it opens anything in the user's home or working directory, or a
# socket other than the local one to the display server, or if the session
# does not go as scripted (each step waits at most a few seconds).
# Installs what it needs and builds the program when missing (as root).
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/drive.sh

if [[ "${1:-}" != "--inside" ]]; then
  prepare_program
  exec xvfb-run -a -s "-screen 0 800x600x24 -dpi 96" "$0" --inside
fi

# A home of its own and no session bus. Without a bus address libdbus
# starts a bus of its own for the display (dbus-launch) or picks up one left
# in the home folder by another session, and Qt's platform plugin talks to
# that bus for accessibility: the check is of what Korvex does, not of the
# desktop around it.
home=$(mktemp -d)
export HOME=$home
export DBUS_SESSION_BUS_ADDRESS=disabled:
trace=$(mktemp)
# The whole session is bounded too, whatever happens to the script.
timeout -k 5 120 strace -f -qq -e trace=openat,open,creat,connect,socket -o "$trace" \
  build/release/ui/korvex &
program=$!
trap 'kill $program 2>/dev/null || true; rm -rf "$trace" "$home"' EXIT

main=$(window_id "Enchant Simulator" 30)
xdotool windowfocus --sync "$main"
for _ in $(seq 1 40); do xdotool key --window "$main" space; done # presses, by key
xdotool key --window "$main" Return
press "$main" Btn_Status
window_id "Korvex • Status" >/dev/null
press "$main" Btn_Settings
settings=$(window_id "Korvex • Settings")
xdotool type --window "$settings" --delay 20 "7"
press "$main" Btn_Exit
program_ends "$program" 10
trap 'rm -rf "$trace" "$home"' EXIT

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
exit $status
