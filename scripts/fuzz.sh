#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each one for the given
# number of seconds (default 20) from its seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH="${1:-20}"
export QT_QPA_PLATFORM=offscreen
export KVILANT_BROADCAST=127.255.255.255

echo "== fuzz build"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKV2_FUZZ=ON -DKV2_TESTS=OFF -DKV2_BENCH=OFF -DKV2_PROGRAMS=OFF >/dev/null
cmake --build build-fuzz -j "${JOBS:-$(nproc)}"

for target in build-fuzz/fuzz/fuzz_*; do
  [ -f "$target" ] && [ -x "$target" ] || continue
  name="$(basename "$target")"
  corpus="fuzz/corpus/${name#fuzz_}"
  work="$(mktemp -d)"
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
  echo "== fuzz $name for ${SECONDS_EACH}s"
  "$target" -max_total_time="$SECONDS_EACH" -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=0 -artifact_prefix="$work/crash-" "$work" >"$work.log" 2>&1 || {
    tail -n 40 "$work.log"; echo "fuzz: $name failed; input kept in $work"; exit 1; }
  tail -n 1 "$work.log"
  rm -rf "$work" "$work.log"
done
echo "fuzz: every target ran clean"
