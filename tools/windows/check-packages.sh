#!/usr/bin/env bash
# Checks the Windows packages under wine, in a fresh wine prefix and on a
# virtual display, with no path to the build's DLLs: installs the setup
# silently, finds its files, Start-menu entry and Add/Remove Programs entry,
# starts the installed program, reads its window title, takes a screenshot,
# ends it, uninstalls, and confirms nothing of it is left; then unpacks the
# portable zip into a folder of its own and starts and ends the program
# from there the same way. Every wait is bounded; a failure says what failed.
#
#   bash tools/windows/check-packages.sh SETUP.exe PORTABLE.zip
#
# The screenshots go to build/windows/check/.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/drive.sh

if [[ "${1:-}" != "--inside" ]]; then
  (($# == 2)) || die "usage: $0 SETUP.exe PORTABLE.zip"
  [[ -f "$1" && -f "$2" ]] || die "no such file: $1 or $2"
  exec xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" "$0" --inside "$(realpath "$1")" "$(realpath "$2")"
fi
setup=$2 zip=$3

echo "check: a fresh wine prefix"
source tools/windows/wine.sh
shots=build/windows/check
mkdir -p "$shots"

# The title the program's own sources give its main window.
short=$(sed -nE 's/^#define KORVEX_VERSION_SHORT "(.*)"/\1/p' build/windows/generated/korvex/version.h)
[[ -n $short ]] || die "no KORVEX_VERSION_SHORT in build/windows/generated/korvex/version.h"
title="Korvex $short • Enchant Simulator • by brannox"

# run_program WINDOWS_PATH SCREENSHOT: starts the program, waits for its main
# window, compares the title, takes a screenshot, and ends it by its Exit key.
# A start that shows no window is tried once more: on a busy machine wine
# once hung here starting the program, which started at once the next time.
run_program() {
  local program main="" got attempt
  for attempt in 1 2; do
    timeout -k 5 120 "$wine" "$1" >/dev/null 2>&1 &
    program=$!
    main=$(timeout 60 xdotool search --sync --onlyvisible --name "Enchant Simulator" 2>/dev/null | head -1) || true
    [[ -n "$main" ]] && break
    echo "check: no window from $1 within 60 s (start $attempt of 2)"
    kill "$program" 2>/dev/null || true
    timeout 30 "$wineserver" -k 2>/dev/null || true
  done
  [[ -n "$main" ]] || die "no window \"Enchant Simulator\" from $1 in two starts"
  got=$(xdotool getwindowname "$main")
  [[ "$got" == "$title" ]] || die "window title \"$got\", expected \"$title\""
  echo "check: $1 shows its main window, \"$got\""
  xdotool sleep 1 # the first paint
  import -window root "$2" || die "no screenshot"
  press "$main" Btn_Exit
  program_ends "$program" 20
}

# reg_value KEY NAME: prints the value from the wine registry.
reg_value() {
  timeout 60 "$wine" reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' |
    sed -nE "s/^ +$2 +REG_[A-Z_]+ +(.*)$/\1/p"
}

uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Korvex'
installed="$WINEPREFIX/drive_c/Program Files/Korvex"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Korvex"

echo "check: installing $(basename "$setup") silently"
timeout 300 "$wine" "$setup" /S >/dev/null 2>&1 || die "the silent setup failed"
timeout 60 "$wineserver" -w || die "the setup did not end"
for file in korvex.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll platforms/qwindows.dll \
            styles/qwindowsvistastyle.dll libstdc++-6.dll libgcc_s_seh-1.dll \
            libwinpthread-1.dll Uninstall.exe; do
  [[ -f "$installed/$file" ]] || die "not installed: Program Files/Korvex/$file"
done
[[ -f "$menu/Korvex.lnk" ]] || die "no Start-menu entry Korvex.lnk in $menu"
version=$(reg_value "$uninstall_key" DisplayVersion)
publisher=$(reg_value "$uninstall_key" Publisher)
icon=$(reg_value "$uninstall_key" DisplayIcon)
[[ -n "$version" && "$publisher" == brannox && "$icon" == *korvex.exe* ]] ||
  die "Add/Remove Programs entry: version \"$version\", publisher \"$publisher\", icon \"$icon\""
echo "check: installed; Add/Remove Programs shows Korvex $version by $publisher"

run_program 'C:\Program Files\Korvex\korvex.exe' "$shots/installed.png"

echo "check: uninstalling silently"
# The uninstaller copies itself away and runs from there, so the wait is
# for every wine process of the prefix to end.
timeout 120 "$wine" 'C:\Program Files\Korvex\Uninstall.exe' /S >/dev/null 2>&1 ||
  die "the uninstaller failed"
timeout 120 "$wineserver" -w || die "the uninstaller did not end"
[[ ! -e "$installed" ]] || die "left after uninstalling: $(find "$installed" | head -5)"
[[ ! -e "$menu" ]] || die "left after uninstalling: the Start-menu folder"
left=$(find "$WINEPREFIX/drive_c" -iname '*korvex*' | head -5)
[[ -z "$left" ]] || die "left after uninstalling: $left"
for key in "$uninstall_key" 'HKLM\Software\brannox'; do
  if timeout 60 "$wine" reg query "$key" >/dev/null 2>&1; then
    die "left after uninstalling: the registry key $key"
  fi
done
echo "check: uninstalled, nothing left"

echo "check: the portable zip, from a folder of its own"
portable="$WINEPREFIX/drive_c/users/Some Folder"
mkdir -p "$portable"
unzip -q "$zip" -d "$portable" || die "unzip failed"
exe=$(cd "$portable" && find . -name korvex.exe | head -1)
[[ -n "$exe" ]] || die "no korvex.exe in $zip"
exe=${exe#./}
run_program "C:\\users\\Some Folder\\${exe//\//\\}" "$shots/portable.png"

echo "check: setup and zip passed"
