#!/usr/bin/env bash
# A million presses through the real windows (settings changed and the status
# reset every 10,000), once in the optimised build for the memory figure and
# once under AddressSanitizer and UBSan, where any report ends the run.
# Takes about half an hour on two cores.
#
#   bash tools/soak.sh [presses]
set -euo pipefail
cd "$(dirname "$0")/.."
presses="${1:-1000000}"

bash tools/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target korvex_soak
cmake --preset asan >/dev/null
cmake --build --preset asan -j"$(nproc)" --target korvex_soak

export QT_QPA_PLATFORM=offscreen
echo "== optimised build"
build/release/bench/korvex_soak "$presses"
echo "== AddressSanitizer and UBSan"
ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  build/asan/bench/korvex_soak "$presses"
