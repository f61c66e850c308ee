# Sourced by the scripts that drive the real program on a virtual display
# (strace-check.sh, screenshots.sh). Every wait here is bounded and names
# what it waited for, so a missed click ends the script instead of hanging it.

# Installs the desktop pieces and builds the program when they are missing,
# so the scripts run from a clean checkout (as root on Debian 12).
prepare_program() {
  bash tools/deps.sh --desktop
  if [[ ! -x build/release/ui/korvex ]]; then
    cmake --preset release >/dev/null
    cmake --build --preset release -j"$(nproc)" --target korvex
  fi
}

die() {
  echo "$(basename "$0"): $*" >&2
  exit 1
}

# window_id TITLE [SECONDS]: waits until a visible window of that title exists.
window_id() {
  local id
  id=$(timeout "${2:-10}" xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -1) || true
  [[ -n "$id" ]] || die "no window \"$1\" within ${2:-10} s"
  echo "$id"
}

# wait_until SECONDS WHAT COMMAND...: runs COMMAND every tenth of a second
# until it succeeds; after SECONDS gives up, saying WHAT it waited for.
wait_until() {
  local tenths=$(($1 * 10)) what=$2
  shift 2
  until "$@" >/dev/null 2>&1; do
    ((tenths-- > 0)) || die "$what"
    sleep 0.1
  done
}

# window_manager_ready [SECONDS]: waits for openbox to manage the display.
window_manager_ready() {
  wait_until "${1:-10}" "no window manager within ${1:-10} s" xdotool search --class Openbox
}

# window_gone TITLE [SECONDS]: waits until no visible window has that title.
window_gone() {
  wait_until "${2:-10}" "window \"$1\" still open after ${2:-10} s" \
    bash -c '! xdotool search --onlyvisible --name "$1"' _ "$1"
}

# program_ends PID [SECONDS]: waits for the program to end, ends it if it
# does not.
program_ends() {
  local tenths=$((${2:-10} * 10))
  while kill -0 "$1" 2>/dev/null; do
    if ((tenths-- <= 0)); then
      kill "$1" 2>/dev/null || true
      die "the program did not end within ${2:-10} s of Exit"
    fi
    sleep 0.1
  done
}

# The main window's keys for its buttons (ui/Unit1.cpp), so the scripts
# reach them as a keyboard user does, wherever the window stands.
declare -A main_key=(
  [Btn_Status]="ctrl+i"
  [Btn_Settings]="ctrl+comma"
  [Btn_Exit]="ctrl+q"
)

# press WINDOW_ID BUTTON: gives the main window the keyboard focus and types
# the key of one of its buttons.
press() {
  timeout 10 xdotool windowfocus --sync "$1" || die "the main window did not take the focus"
  xdotool key --clearmodifiers "${main_key[$2]}"
}
