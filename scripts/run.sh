#!/usr/bin/env bash
# Sets up a fresh machine, builds everything and runs what is built so far on
# the sample topics, on loopback only: a statistics server endpoint found by
# discovery, and the station's work through kv2tool play (compiling the
# topics, reporting the work live to the server, writing the statistics
# file).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"

export KVILANT_BROADCAST=127.255.255.255
export KVILANT_PORT_BASE="${KVILANT_PORT_BASE:-27200}"
export KVILANT_HOSTS="${KVILANT_HOSTS:-DEMO=127.0.0.1}"
tool="$PWD/build/bin/kv2tool"

station="$(mktemp -d /tmp/kvilant-demo.XXXXXX)"
cp -r samples/. "$station"/
rm -rf "$station/tools"
printf '[Options]\r\nUsePath=%s/\r\nMode=1\r\nQstLimit=5\r\n' "$station" > "$station/Kvilant2.ini"
echo "== station folder: $station"

echo "== statistics server (kv2tool serve) and discovery"
"$tool" serve --seconds 5 &
server=$!
sleep 1
"$tool" find-servers --wait 1000 || true

echo "== a work on the sample topics (kv2tool play)"
(cd "$station" && "$tool" play . --pupil "Иванов Пётр" --topics NATURAL.QST,FIGURY.QST \
  --answers "R;R;W;1+2;R" --report)

echo "== compile log of a sample topic"
iconv -f CP866 -t UTF-8 "$station/NATURAL.log"
echo "== statistics file"
iconv -f CP1251 -t UTF-8 "$station/STAT_KV2.TXT"
wait "$server" || true
echo "The station and server windows come with later issues; the demo folder stays in $station."
