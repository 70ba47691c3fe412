#!/usr/bin/env bash
# Sets up a fresh machine, builds everything and starts the product on the
# sample topics, talking over loopback only: the statistics server Scorehall
# and the testing station Kvilant2, each in a fresh program folder, the
# station's with a copy of the sample topics. When the station is closed the
# server is closed too; the demo folder stays for a look at the statistics
# file and the compile logs.
#
# The windows need a display: a desktop session, or a virtual one
# (xvfb-run -a bash scripts/run.sh). Without one it says so after building
# and ends with status 1.
#
# KV2_RUN_SECONDS=N closes both programs after N seconds instead of waiting
# for the station (a smoke run: status 0 when both were still running).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: built, but there is no display to show the station and the server on." >&2
  echo "run.sh: run it in a desktop session, or under a virtual display: xvfb-run -a bash scripts/run.sh" >&2
  exit 1
fi

export KVILANT_BROADCAST=127.255.255.255
export KVILANT_PORT_BASE="${KVILANT_PORT_BASE:-27200}"
export KVILANT_COMPUTER_NAME="${KVILANT_COMPUTER_NAME:-DEMO}"
export KVILANT_HOSTS="${KVILANT_HOSTS:-$KVILANT_COMPUTER_NAME=127.0.0.1}"
unset QT_QPA_PLATFORM
bin="$PWD/build/bin"

demo="$(mktemp -d /tmp/kvilant-demo.XXXXXX)"
mkdir -p "$demo/station" "$demo/server"
cp -r samples/. "$demo/station"/
rm -rf "$demo/station/tools"
printf '[Options]\r\nUsePath=%s/\r\n' "$demo/station" > "$demo/station/Kvilant2.ini"
echo "== demo folder: $demo (the station's topics and statistics file in station/)"

server=""
if [ -x "$bin/Scorehall" ]; then
  echo "== statistics server: Scorehall"
  KVILANT_HOME="$demo/server" "$bin/Scorehall" &
  server=$!
  sleep 1
fi
echo "== testing station: Kvilant2"
KVILANT_HOME="$demo/station" "$bin/Kvilant2" &
station=$!

stop() { [ -n "$1" ] && kill "$1" 2>/dev/null && wait "$1" 2>/dev/null || true; }
if [ -n "${KV2_RUN_SECONDS:-}" ]; then
  sleep "$KV2_RUN_SECONDS"
  status=0
  kill -0 "$station" 2>/dev/null || { echo "run.sh: the station ended early" >&2; status=1; }
  if [ -n "$server" ] && ! kill -0 "$server" 2>/dev/null; then
    echo "run.sh: the server ended early" >&2
    status=1
  fi
  stop "$station"
  stop "$server"
  echo "== both programs ran for $KV2_RUN_SECONDS s"
  exit "$status"
fi
wait "$station" || true
stop "$server"
if [ -f "$demo/station/STAT_KV2.TXT" ]; then
  echo "== statistics file"
  iconv -f CP1251 -t UTF-8 "$demo/station/STAT_KV2.TXT"
fi
