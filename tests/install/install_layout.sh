#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what a package of it
# would hold: the programs and their helper in bin/, the language files and
# the sample topics (with their titles and pictures, without the picture
# generator) in share/kvilant2/, the desktop entries with their icons, the
# server's autostart entry kept out of the autostart folders, and the
# compressed manual pages. Also: every program named by a desktop entry is
# installed, and each entry's icon exists at every size.
#
#   install_layout.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: install_layout.sh BUILD_DIR}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

status=0
fail() { echo "install_layout: $*" >&2; status=1; }
need() { for f in "$@"; do [ -f "$prefix/$f" ] || fail "missing $f"; done; }

need bin/Kvilant2 bin/Scorehall bin/kv2tool bin/kv2metafile
for p in Kvilant2 Scorehall; do
  for n in ENU ENG EN; do need "share/kvilant2/$p.$n"; done
done
need share/kvilant2/samples/WHOISWHO.INI share/kvilant2/samples/DROBI.QST \
  share/kvilant2/samples/FIGURY.QST share/kvilant2/samples/NATURAL.QST \
  share/kvilant2/samples/pics/shapes.bmp share/kvilant2/samples/pics/triangle.jpg \
  share/kvilant2/samples/pics/right_triangle.wmf share/kvilant2/samples/pics/circle.emf
[ ! -e "$prefix/share/kvilant2/samples/tools" ] || fail "the picture generator's sources are installed"
[ ! -e "$prefix/share/kvilant2/samples/.gitignore" ] || fail "the samples' .gitignore is installed"
need share/kvilant2/autostart/scorehall.desktop
[ ! -e "$prefix/etc" ] || fail "something is installed under etc/ (an autostart entry would be active)"
for page in Kvilant2 Scorehall kv2tool kv2metafile; do
  f="share/man/man1/$page.1.gz"
  need "$f"
  [ -f "$prefix/$f" ] && ! gzip -t "$prefix/$f" 2>/dev/null && fail "$f is not gzip"
done

for entry in kvilant2 scorehall; do
  desktop="$prefix/share/applications/$entry.desktop"
  need "share/applications/$entry.desktop"
  [ -f "$desktop" ] || continue
  program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
  [ -x "$prefix/bin/$program" ] || fail "$entry.desktop starts $program, which is not installed"
  icon=$(sed -n 's/^Icon=//p' "$desktop")
  need "share/icons/hicolor/scalable/apps/$icon.svg"
  for size in 16 22 24 32 48 64 128 256; do
    png="$prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png"
    if [ ! -f "$png" ]; then
      fail "no ${size}px icon $icon"
    elif [ "$(identify -format '%m %wx%h' "$png")" != "PNG ${size}x${size}" ]; then
      fail "$png is not a ${size}x${size} PNG: $(identify "$png")"
    fi
  done
done
[ $status -eq 0 ] && echo "install_layout: all in place"
exit $status
