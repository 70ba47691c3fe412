#!/usr/bin/env bash
# Sets up a fresh machine, builds everything and starts what is built so far
# on the sample topics, on loopback only.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
export KVILANT_BROADCAST=127.255.255.255
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"

if [ -x build/tool/kv2tool ]; then
  echo "kv2tool is built: build/tool/kv2tool"
  build/tool/kv2tool --help || true
else
  echo "Built the libraries; the station and the server programs come with later issues."
fi
