#!/usr/bin/env bash
# The real open verb on an X display (Xvfb): a stand-in xdg-open, first on
# PATH before the program starts (Qt keeps the launcher it finds first),
# records what it is asked to open. The probe shows a statistics file; the
# stand-in must be handed the workbook written from it, in a fresh folder
# under the temporary folder, and the statistics file must be unchanged.
#
#   open_verb_on_x.sh PROBE
#
# Exits 77 (skipped) when xvfb-run is missing.
set -euo pipefail
probe="$(realpath "$1")"
if [ -z "${KV2_ON_XVFB:-}" ]; then
  command -v xvfb-run >/dev/null || { echo "skipped: xvfb-run is missing"; exit 77; }
  # A random display number keeps runs that start together apart.
  KV2_ON_XVFB=1 exec xvfb-run -a -n $((200 + RANDOM % 800)) -s "-screen 0 640x480x24" \
    "$0" "$probe"
fi

unset QT_QPA_PLATFORM
# In a sanitizer build: what the display's libraries keep is not a leak here.
export LSAN_OPTIONS="suppressions=$(dirname "$(realpath "$0")")/../lsan-x11.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

mkdir "$work/bin" "$work/tmp"
cat > "$work/bin/xdg-open" <<STANDIN
#!/bin/sh
printf '%s\n' "\$@" > "$work/opened.part" && mv "$work/opened.part" "$work/opened"
STANDIN
chmod +x "$work/bin/xdg-open"
printf 'Name|Mode|Points\r\nIvanov|K|4,50\r\n' > "$work/STAT_KV2.TXT"
cp "$work/STAT_KV2.TXT" "$work/before"

PATH="$work/bin:$PATH" TMPDIR="$work/tmp" "$probe" "$work/STAT_KV2.TXT" ||
  fail "the probe ended with status $?"
# The launcher is started detached; give it a moment.
for _ in $(seq 100); do
  [ -f "$work/opened" ] && break
  sleep 0.1
done
[ -f "$work/opened" ] || fail "nothing was handed to xdg-open"
opened="$(cat "$work/opened")"
case "$opened" in
  "file://$work/tmp/kv2-"*"/STAT_KV2.xlsx") ;;
  *) fail "xdg-open was handed '$opened', not a workbook under $work/tmp" ;;
esac
[ "$(head -c 2 "${opened#file://}")" = PK ] || fail "${opened#file://} is no workbook"
cmp -s "$work/STAT_KV2.TXT" "$work/before" || fail "the statistics file changed"
echo "ok: xdg-open was handed $opened"
