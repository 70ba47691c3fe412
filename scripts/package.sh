#!/usr/bin/env bash
# Sets up a fresh machine and builds the Debian package of the three
# programs into dist/ (kvilant2_VERSION_ARCH.deb), then shows its control
# fields and contents. The programs only (no tests, no benchmarks), built
# with the flags the tests run at and stripped by CPack, in build-package/,
# installed under /usr.
#
# Install it on each computer with: apt install ./dist/kvilant2_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
step() { echo "== $1 (at ${SECONDS}s)"; }

step "setup"
bash scripts/setup.sh
# What CPack's Debian generator runs besides the build: dpkg-shlibdeps finds
# the packages of the libraries the programs link, file tells it the
# programs from the data.
tools=()
for p in dpkg-dev file; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || tools+=("$p")
done
if [ ${#tools[@]} -gt 0 ]; then
  SUDO=()
  [ "$(id -u)" -eq 0 ] || SUDO=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${SUDO[@]}" apt-get update -qq
  "${SUDO[@]}" apt-get install -y --no-install-recommends "${tools[@]}"
fi

step "build"
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DKV2_TESTS=OFF -DKV2_BENCH=OFF >/dev/null
cmake --build build-package -j "${JOBS:-$(nproc)}"

step "package"
rm -rf build-package/packages dist
(cd build-package && cpack -G DEB -B "$PWD/packages" >/dev/null)
mkdir -p dist
cp build-package/packages/*.deb dist/
for deb in dist/*.deb; do
  echo "== $deb"
  dpkg-deb --info "$deb"
  dpkg-deb --contents "$deb"
done
step "done"
