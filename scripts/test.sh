#!/usr/bin/env bash
# Sets up a fresh machine, builds everything and runs every test: once in a
# normal build, once under AddressSanitizer and UndefinedBehaviorSanitizer,
# then each fuzz target briefly. Any failure or sanitizer report fails it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

export QT_QPA_PLATFORM=offscreen
export KVILANT_BROADCAST=127.255.255.255
export KVILANT_HOSTS="${KVILANT_HOSTS:-LOCALHOST=127.0.0.1}"
JOBS="${JOBS:-$(nproc)}"

echo "== build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$JOBS"
echo "== tests"
ctest --test-dir build --output-on-failure -j "$JOBS"

echo "== sanitizer build"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKV2_SANITIZE=ON \
  -DKV2_BENCH=OFF >/dev/null
cmake --build build-asan -j "$JOBS"
echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$JOBS"

bash scripts/fuzz.sh "${FUZZ_SECONDS:-20}"
