#!/usr/bin/env bash
# Scorehall on a real X display (Xvfb, no window manager, no notification
# area): it starts with its window shown; a second Scorehall on the same
# computer shows the guard's error in a box and, once OK is pressed, stops
# with status 1 while the first goes on; three works that kv2tool play
# reports as stations reach it; the first row is selected from the keyboard;
# Ctrl+X and Enter (the close question's default, No) leave it running;
# Ctrl+X, Tab and Space (its Yes) end it with status 0. With --screenshot
# FILE the window, rows and selected report, is saved as a picture
# (ImageMagick's import).
#
#   scorehall_on_x.sh BIN_DIR SAMPLES_DIR [--screenshot FILE]
#
# Exits 77 (skipped) when xvfb-run or xdotool is missing. Loopback only.
set -euo pipefail
[ -n "${KV2_TRACE:-}" ] && set -x

bin="$(realpath "$1")"
samples="$(realpath "$2")"
shot="${4:-}"
if [ "${3:-}" = "--screenshot" ] && [ -z "$shot" ]; then
  echo "usage: $0 BIN_DIR SAMPLES_DIR [--screenshot FILE]" >&2
  exit 2
fi

if [ -z "${KV2_ON_XVFB:-}" ]; then
  for tool in xvfb-run xdotool; do
    if ! command -v "$tool" >/dev/null; then
      echo "skipped: $tool is missing"
      exit 77
    fi
  done
  if [ -n "$shot" ] && ! command -v import >/dev/null; then
    echo "ImageMagick's import is missing for --screenshot" >&2
    exit 2
  fi
  [ -n "$shot" ] && shot="$(realpath -m "$shot")"
  # xvfb-run -a takes the first free display from the number given: a
  # random one keeps runs that start together (other tests, other users of
  # the machine) from taking the same display.
  KV2_ON_XVFB=1 exec xvfb-run -a -n $((200 + RANDOM % 800)) -s "-screen 0 1024x768x24" \
    "$0" "$bin" "$samples" \
    ${shot:+--screenshot "$shot"}
fi

unset QT_QPA_PLATFORM KVILANT_BIND_ADDRESS
# In a sanitizer build: what the display's libraries keep is not a leak here.
export LSAN_OPTIONS="suppressions=$(dirname "$(realpath "$0")")/../lsan-x11.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export KVILANT_PORT_BASE=32220
export KVILANT_BROADCAST=127.255.255.255
export KVILANT_HOSTS=TEACHER=127.0.0.1
export KVILANT_COMPUTER_NAME=TEACHER
export LC_ALL=ru_RU.UTF-8 LANG=ru_RU.UTF-8

work="$(mktemp -d)"
# A lesson journal of the run's own: no lesson of an earlier run comes back.
export XDG_DATA_HOME="$work/data"
server=""
cleanup() {
  if [ -n "$server" ] && kill -0 "$server" 2>/dev/null; then
    kill "$server"
  fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  cat "$work/server.err" >&2
  exit 1
}

# Waits up to 20 s for a command to succeed.
await() {
  for _ in $(seq 200); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

mkdir "$work/server" "$work/station"
cp "$samples"/*.QST "$samples/WHOISWHO.INI" "$work/station/"
cp -r "$samples/pics" "$work/station/"
printf '[Options]\r\nUsePath=%s/\r\nMode=1\r\nQstLimit=4\r\nMixQst=0\r\nMixAns=0\r\n' \
  "$work/station" >"$work/station/Kvilant2.ini"

KVILANT_HOME="$work/server" "$bin/Scorehall" 2>"$work/server.err" &
server=$!
title="Квилант II - Сервер статистики"
await xdotool search --onlyvisible --name "^$title\$" || fail "no server window"
window="$(xdotool search --onlyvisible --name "^$title\$" | head -1)"

KVILANT_HOME="$work/server" "$bin/Scorehall" 2>"$work/second.err" &
second=$!
await xdotool search --onlyvisible --pid "$second" || fail "no box from a second server"
box="$(xdotool search --onlyvisible --pid "$second" | head -1)"
xdotool windowfocus --sync "$box"
xdotool key Return
status=0
for _ in $(seq 100); do
  kill -0 "$second" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$second" 2>/dev/null && { kill "$second"; fail "a second server went on after its box"; }
wait "$second" || status=$?
[ "$status" -eq 1 ] || fail "a second server ended with status $status"
grep -q 'Cannot create mailslot \\\\.\\mailslot\\k2stat' "$work/second.err" ||
  fail "a second server said: $(cat "$work/second.err")"
kill -0 "$server" || fail "the first server ended"

play() { # computer pupil topics answers
  (cd "$work/station" && KVILANT_COMPUTER_NAME="$1" "$bin/kv2tool" play . --pupil "$2" \
    --topics "$3" --answers "$4" --report >/dev/null) || fail "play of $2"
}
play PC01 "Иванов Пётр" NATURAL.QST "R;R;W;R"
play PC02 "Смирнова Анна" DROBI.QST "R;W;ESC"
play PC03 "Кузнецов Илья" FIGURY.QST "R;R;R;R"
sleep 1
kill -0 "$server" || fail "the server ended during the works"

# The table has the focus: Down and Up select the first row, which shows its
# report, whether or not the focus made that row current already.
xdotool windowfocus --sync "$window"
xdotool key Down Up
sleep 1
if [ -n "$shot" ]; then
  mkdir -p "$(dirname "$shot")"
  import -window "$window" "$shot"
fi

# Answers the close question with KEYS.
answer_close() {
  xdotool windowfocus --sync "$window"
  xdotool key ctrl+x
  await xdotool search --onlyvisible --name "^Подтвердите" || fail "no close question"
  question="$(xdotool search --onlyvisible --name "^Подтвердите" | head -1)"
  xdotool windowfocus --sync "$question"
  xdotool key "$@"
  await sh -c "! xdotool search --onlyvisible --name '^Подтвердите'" || fail "the question stayed"
}
answer_close Return
sleep 0.5
kill -0 "$server" || fail "Enter on the close question closed the server"
answer_close Tab space
status=0
wait "$server" || status=$?
server=""
[ "$status" -eq 0 ] || fail "the server ended with status $status"
echo "ok"
