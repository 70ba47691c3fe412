#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs them from their seed
# corpora.
#
#   bash scripts/fuzz.sh [SECONDS | --hours H] [-j N] [--keep-going] [--build DIR] [TARGET...]
#
# SECONDS is how long each target runs (default 20: the short run of
# scripts/test.sh); --hours H gives it in hours for long runs, e.g. a night
# on two cores:
#
#   bash scripts/fuzz.sh --hours 8 -j 2 question_file pictures
#
# TARGET names a target with or without its fuzz_ prefix (default: every
# target not marked ON_REQUEST in fuzz/CMakeLists.txt); -j N runs N targets
# at once (default 1). A target marked ON_REQUEST runs only when named:
# fuzz_metafile fuzzes the metafile helper's converters in process, where
# what it finds (its seeds include metafiles known to crash them) is
# contained by design, so it is no part of the test command's runs. Give it
# --keep-going to go on past those:
#
#   bash scripts/fuzz.sh --keep-going 600 metafile
#
# Each target keeps its work in OUT/NAME: corpus/ (the inputs it grew; the
# seeds of fuzz/corpus/NAME are read too but never written), crashes/ (inputs
# that crashed, leaked, hung or took too much memory) and log.txt. OUT is
# $FUZZ_OUT, by default fuzz-runs in the build tree, which git ignores; a
# later run goes on from the corpus the last one grew.
#
# A finding stops its target; with --keep-going (libFuzzer's fork mode) the
# target records it and fuzzes on until its time is up. The script fails
# when any target found something, naming the inputs.
#
# --build DIR fuzzes in an existing clang build tree configured with
# -DKV2_FUZZ=ON (scripts/test.sh passes its sanitizer tree) instead of
# configuring build-fuzz.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=20
parallel=1
keep_going=0
build=""
chosen=()
while [ $# -gt 0 ]; do
  case "$1" in
    --hours) seconds=$(awk -v h="${2:?--hours needs a number}" 'BEGIN { printf "%d", h * 3600 }'); shift ;;
    -j) parallel="${2:?-j needs a number}"; shift ;;
    --keep-going) keep_going=1 ;;
    --build) build="${2:?--build needs a folder}"; shift ;;
    -h|--help) sed -n '2,/^set -e/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    [0-9]*) seconds="$1" ;;
    *) chosen+=("fuzz_${1#fuzz_}") ;;
  esac
  shift
done
if ! [ "$seconds" -gt 0 ] 2>/dev/null || ! [ "$parallel" -gt 0 ] 2>/dev/null; then
  echo "fuzz: the time and -j must be positive whole numbers" >&2
  exit 2
fi

export QT_QPA_PLATFORM=offscreen
export KVILANT_BROADCAST=127.255.255.255
export KVILANT_HOSTS="${KVILANT_HOSTS:-LOCALHOST=127.0.0.1}"
# A build whose sanitizers may recover still stops at the first report.
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"

mapfile -t all < <(sed -n 's/^kv2_add_fuzzer(\([a-z_]*\).*/\1/p' fuzz/CMakeLists.txt)
mapfile -t default < <(sed -n '/ON_REQUEST/!s/^kv2_add_fuzzer(\([a-z_]*\).*/\1/p' fuzz/CMakeLists.txt)
[ ${#chosen[@]} -gt 0 ] || chosen=("${default[@]}")
for target in "${chosen[@]}"; do
  if ! printf '%s\n' "${all[@]}" | grep -qx "$target"; then
    echo "fuzz: no target $target; the targets are ${all[*]}" >&2
    exit 2
  fi
done

if [ -z "$build" ]; then
  build=build-fuzz
  echo "== fuzz build"
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKV2_FUZZ=ON -DKV2_TESTS=OFF -DKV2_BENCH=OFF -DKV2_PROGRAMS=OFF >/dev/null
fi
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target "${chosen[@]}"
# Absolute, as a target may change its working folder.
out="$(mkdir -p "${FUZZ_OUT:-$build/fuzz-runs}" && cd "${FUZZ_OUT:-$build/fuzz-runs}" && pwd)"

# Runs one target; its verdict goes to OUT/NAME/verdict.
fuzz_one() {
  local name="$1" dir="$out/$1"
  local seeds="$PWD/fuzz/corpus/${name#fuzz_}"
  mkdir -p "$dir/corpus" "$dir/crashes"
  local before
  before=$(ls "$dir/crashes" | wc -l)
  local options=(-max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=512
    -max_len=65536 -timeout=25 -print_final_stats=1 -artifact_prefix="$dir/crashes/")
  [ "$keep_going" = 0 ] || options+=(-fork=1 -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1)
  local corpora=("$dir/corpus")
  [ -d "$seeds" ] && corpora+=("$seeds")
  local status=0
  "$build/bin/$name" "${options[@]}" "${corpora[@]}" >"$dir/log.txt" 2>&1 || status=$?
  local runs rate
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log.txt" | tail -n 1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$dir/log.txt" | tail -n 1)
  # Fork mode prints no final statistics, only its status lines.
  [ -n "$runs" ] || runs=$(sed -n 's/^#\([0-9]*\):\{0,1\} .*/\1/p' "$dir/log.txt" | tail -n 1)
  if [ "$status" = 0 ] && [ "$(ls "$dir/crashes" | wc -l)" = "$before" ]; then
    echo "clean" >"$dir/verdict"
    echo "fuzz: $name ran clean: ${runs:-?} runs, ${rate:-?}/s, $(ls "$dir/corpus" | wc -l) inputs in $dir/corpus"
  else
    echo "found" >"$dir/verdict"
    { sed -n '/ERROR/,$p' "$dir/log.txt" | head -n 60; } || true
    echo "fuzz: $name failed after ${runs:-?} runs; inputs in $dir/crashes, log in $dir/log.txt"
  fi
}

echo "== fuzz ${chosen[*]} for ${seconds}s each, $parallel at once"
for target in "${chosen[@]}"; do
  rm -f "$out/$target/verdict"
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
  fuzz_one "$target" &
done
wait

failed=()
for target in "${chosen[@]}"; do
  [ "$(cat "$out/$target/verdict" 2>/dev/null)" = clean ] || failed+=("$target")
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: ${failed[*]} found faults"
  exit 1
fi
echo "fuzz: every target ran clean"
