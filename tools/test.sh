#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through ctest: first
# the optimised build, then the same suite under AddressSanitizer and UBSan,
# then the suites whose work crosses threads under ThreadSanitizer, then a
# minute of fuzzing the settings editor and the press where clang has
# libFuzzer (it says so where it hasn't).
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/deps.sh --fuzz
cmake --preset release
cmake --build --preset release -j"$(nproc)"
ctest --preset release -j"$(nproc)"

cmake --preset asan
cmake --build --preset asan -j"$(nproc)"
ctest --preset asan -j"$(nproc)"

cmake --preset tsan
cmake --build --preset tsan -j"$(nproc)"
ctest --preset tsan -j"$(nproc)"

# A fuzz target as small as can be, linked as tools/fuzz.sh links the real
# one: where that fails, clang (or its libFuzzer runtime) is missing.
has_libfuzzer() {
  local probe
  probe=$(mktemp -d)
  echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' \
    >"$probe/probe.cpp"
  clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" >/dev/null 2>&1
  local status=$?
  rm -rf "$probe"
  return $status
}
if has_libfuzzer; then
  bash tools/fuzz.sh 60
else
  echo "test: no fuzzing: clang++ with libFuzzer is not available here" \
    "(tools/deps.sh --fuzz installs clang and its libclang-rt package)"
fi
