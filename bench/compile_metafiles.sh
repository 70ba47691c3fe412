#!/usr/bin/env bash
# Times `kv2tool compile` of topics with metafile pictures, the whole
# program run as a teacher starts it: the sample topic with pictures
# (FIGURY.QST: one EMF, one WMF, a BMP and a JPEG) and a generated topic of
# 20 questions, each with a metafile of its own (the sample EMF and WMF in
# turn, padded after their end record so that no two files are alike).
#
#   bash bench/compile_metafiles.sh [BIN_DIR] [RUNS]
#
# BIN_DIR is the build's bin/ folder (default build/bin), RUNS the compiles
# timed per topic (default 20). Prints the best and the mean in ms.
set -euo pipefail
cd "$(dirname "$0")/.."
bin="$(cd "${1:-build/bin}" && pwd)"
runs="${2:-20}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/pics"
cp samples/FIGURY.QST "$work/"
cp samples/pics/* "$work/pics/"
{
  printf 'Generated topic: 20 metafile pictures\r\n'
  for i in $(seq 0 19); do
    if [ $((i % 2)) = 0 ]; then sample=circle.emf; else sample=right_triangle.wmf; fi
    name="m$i.${sample##*.}"
    { cat "samples/pics/$sample"; head -c $((2 * i + 2)) /dev/zero; } >"$work/pics/$name"
    printf '?%d\r\nQuestion %d\r\n@pics\\%s\r\n+right\r\n-wrong\r\n' $((i + 1)) "$i" "$name"
  done
} >"$work/METAFILES.QST"

cd "$work"
"$bin/kv2tool" compile METAFILES.QST >/dev/null
if "$bin/kv2tool" dump METAFILES.qsz | grep -q '"picture": null'; then
  echo "bench: a metafile of the generated topic did not decode" >&2
  exit 1
fi
for topic in FIGURY.QST METAFILES.QST; do
  "$bin/kv2tool" compile "$topic" >/dev/null
  best=""
  total=0
  for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    "$bin/kv2tool" compile "$topic" >/dev/null
    ms=$((($(date +%s%N) - start) / 1000))
    total=$((total + ms))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  awk -v t="$topic" -v b="$best" -v s="$total" -v n="$runs" \
    'BEGIN { printf "%-14s best %7.1f ms  mean %7.1f ms  (%d runs)\n", t, b / 1000, s / n / 1000, n }'
done
