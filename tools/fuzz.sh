#!/usr/bin/env bash
# Installs what is missing, builds the fuzz preset, and fuzzes the settings
# editor and the press for the given number of seconds (default 60). Fails on
# any crash, sanitizer report, broken invariant or hang; the input that did it
# is kept in build/fuzz/artifacts/.
#
#   bash tools/fuzz.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
if [[ ! "$seconds" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: $0 [seconds]" >&2
  exit 2
fi

bash tools/deps.sh --fuzz
cmake --preset fuzz
cmake --build --preset fuzz -j"$(nproc)"

fuzzer=build/fuzz/fuzz/korvex_settings_press_fuzz
artifacts=build/fuzz/artifacts
mkdir -p "$artifacts"

# libFuzzer adds every input that finds something new to its corpus
# directory; a copy keeps the committed seeds as they are.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -R fuzz/corpus "$work/corpus"

# One input runs in milliseconds, so ten seconds is a hang. The harness
# bounds its own inputs' work; 4096 bytes leaves room for long sequences.
# A line per new corpus entry would bury the result, so those are left out
# of what is shown; the status is the fuzzer's own.
set +e
UBSAN_OPTIONS=print_stacktrace=1 "$fuzzer" \
  -max_total_time="$seconds" -max_len=4096 -timeout=10 \
  -print_final_stats=1 -artifact_prefix="$artifacts/" \
  "$work/corpus" 2>&1 | tee "$work/log" | grep -vE '^#[0-9]+[[:space:]]+(NEW|REDUCE) '
status=${PIPESTATUS[0]}
set -e

executions="$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log")"
if ((status != 0)); then
  echo "fuzz: FAILED (exit $status) after ${executions:-an unknown number of} executions;" \
    "reproduce with: $fuzzer $artifacts/<file above>" >&2
  exit "$status"
fi
echo "fuzz: ${executions} executions in ${seconds} s, no findings" \
  "($(find "$work/corpus" -type f | wc -l) corpus entries)"
