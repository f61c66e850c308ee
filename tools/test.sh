#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through ctest: first
# the optimised build, then the same suite under AddressSanitizer and UBSan,
# then a minute of fuzzing the settings editor and the press.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/deps.sh --fuzz
cmake --preset release
cmake --build --preset release -j"$(nproc)"
ctest --preset release -j"$(nproc)"

cmake --preset asan
cmake --build --preset asan -j"$(nproc)"
ctest --preset asan -j"$(nproc)"

bash tools/fuzz.sh 60
