#!/usr/bin/env bash
# Runs the benchmarks whose figures are set against a floor measured in the
# same run and prints them as one table: measure, figure, floor, ratio, aim.
# Datagrams stay on loopback. Takes about two minutes.
#
#   bench/run_all.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: run_all.sh BUILD_DIR}
bin=$build/bin
for program in Kvilant2 bench_bare_window bench_station_start bench_question_file compile_bench \
  bench_endpoint_rate; do
  if [ ! -x "$bin/$program" ]; then
    echo "run_all.sh: $bin/$program is missing; build the bench programs first" >&2
    exit 1
  fi
done
results=$(mktemp)
trap 'rm -f "$results"' EXIT

# Prints a benchmark's own report and keeps its RESULT lines.
run() {
  echo "== $*" >&2
  "$@" | tee /dev/stderr | grep '^RESULT' | cut -f2- >> "$results"
}

QT_QPA_PLATFORM=offscreen run "$bin/bench_station_start" --runs 15
if command -v xvfb-run > /dev/null; then
  QT_QPA_PLATFORM=xcb run xvfb-run -a -s '-screen 0 1280x1024x24' "$bin/bench_station_start" --runs 15
fi
run "$bin/bench_question_file" 20000
run "$bin/compile_bench" 20000
run "$bin/bench_endpoint_rate"

echo
{
  printf 'measure\tfigure\tfloor\tratio\taim\n'
  cat "$results"
} | column -t -s $'\t'
