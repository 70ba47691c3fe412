#!/usr/bin/env bash
# A pupil's whole work on the real station under a virtual display: a
# quick-start file ticks two sample topics, the name is typed, Start, every
# question is answered from the keyboard, the summary is confirmed and the
# station closed. Checks the statistics file and what a statistics server
# (kv2tool serve) heard on loopback, and that the control work's window
# holds the keyboard (another client cannot grab it) while it is active,
# gives it up to its Esc question and takes it back once that is answered
# No, and gives it up at the summary. Every window is found by its exact
# caption read from _NET_WM_NAME, the statistics server's window too.
#
#   station_flow.sh BIN_DIR SAMPLES_DIR
#
# Exit 77 (skipped) when xvfb-run, xdotool or xprop is missing.
set -euo pipefail
bin=$1
samples=$2
serve_pid=
cleanup() {
  [ -n "$serve_pid" ] && kill "$serve_pid" 2>/dev/null || true
}
. "$(dirname "$0")/flow_env.sh" PUPIL7 xdotool xprop
printf '[Options]\r\nMode=1\r\nMixQst=0\r\nMixAns=0\r\nShowRightAnswers=0\r\nQstLimit=3\r\nUsePath=%s/\r\nFiles=NATURAL.QST, FIGURY.QST\r\n' \
  "$work/stat" > "$home/quick.ini"

"$bin/kv2tool" serve --seconds 120 > "$work/serve.jsonl" &
serve_pid=$!

cat > "$work/pupil.sh" <<'PUPIL'
set -eu
"$1" "$2" &
station=$!
probe=$3
# Waits up to 10 s for the keyboard to be held (held) or free (free).
keyboard() {
  for _ in $(seq 100); do
    [ "$("$probe" || true)" = "$1" ] && return 0
    sleep 0.1
  done
  echo "FAIL: the keyboard is not $1" >&2
  exit 1
}
# Waits for the window captioned exactly $1 (no program name appended) and
# prints its id; its _NET_WM_NAME must be that caption.
window() {
  local id name
  id=$(xdotool search --sync --onlyvisible --name "^$1\$" | tail -1)
  name=$(xprop -id "$id" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p')
  if [ "$name" != "$1" ]; then
    echo "FAIL: the window caption is \"$name\", not \"$1\"" >&2
    exit 1
  fi
  echo "$id"
}
# Gives the window captioned $1 the keyboard and sends it the keys that
# follow.
keys_to() {
  local id
  id=$(window "$1")
  shift
  xdotool windowfocus --sync "$id" 2>/dev/null || xdotool windowfocus "$id"
  sleep 0.3
  xdotool "$@"
}
keys_to "Квилант II - Выбор темы занятий" type --delay 40 "ivanov  petr"
xdotool key Return
# One variant a question, then Next, which comes back on the third tick.
# Before the second, Esc asks to break off and is answered No.
for question in 1 2 3; do
  keyboard held
  if [ "$question" = 2 ]; then
    keys_to "Квилант II - Контроль знаний" key Escape
    window "Подвердите" >/dev/null
    keyboard free
    keys_to "Подвердите" key Escape   # no, go on
    keyboard held
  fi
  sleep 3.5
  keys_to "Квилант II - Контроль знаний" key 1 Return
done
sleep 1.5
keyboard free
keys_to "Квилант II" key Return   # the summary
sleep 1
keys_to "Квилант II - Выбор темы занятий" key Escape
sleep 1
keys_to "Подвердите" key Return   # yes, close the station
wait "$station"
PUPIL
timeout 180 xvfb-run -a -s "-screen 0 1024x768x24" \
  bash "$work/pupil.sh" "$bin/Kvilant2" "$home/quick.ini" "$bin/grab_probe"
sleep 0.5
kill "$serve_pid" 2>/dev/null || true
wait "$serve_pid" 2>/dev/null || true
serve_pid=

fail() { echo "FAIL: $*"; exit 1; }

# The statistics server's window, shown at once where there is no tray.
cat > "$work/server.sh" <<'SERVER'
set -eu
"$1" &
server=$!
name=$(xdotool search --sync --onlyvisible --name "^Квилант II - Сервер статистики$" | tail -1 |
  xargs -I{} xprop -id {} _NET_WM_NAME)
kill "$server"
wait "$server" || true
echo "$name"
SERVER
server_name=$(timeout 60 xvfb-run -a bash "$work/server.sh" "$bin/Scorehall")
[ "$server_name" = '_NET_WM_NAME(UTF8_STRING) = "Квилант II - Сервер статистики"' ] ||
  fail "server caption: $server_name"
stat_file="$work/stat/STAT_KV2.TXT"
[ -f "$stat_file" ] || fail "no statistics file"
mapfile -t lines < <(iconv -f CP1251 -t UTF-8 "$stat_file" | tr -d '\r')
[ "${#lines[@]}" -eq 2 ] || fail "statistics file has ${#lines[@]} lines: ${lines[*]}"
[[ ${lines[0]} == "Фамилия и Имя Учащегося       |Режим|"* ]] || fail "header: ${lines[0]}"
IFS='|' read -r -a fields <<< "${lines[1]}"
[[ ${fields[0]} == "Ivanov Petr"* ]] || fail "name: ${fields[0]}"
[ "${fields[1]}" = "К    " ] || fail "mode: ${fields[1]}"
[ "${fields[3]}" = "  3" ] || fail "questions: ${fields[3]}"
[ "$(echo "${fields[12]}" | tr -d ' ')" = PUPIL7 ] || fail "computer: ${fields[12]}"

grep -q '"class": "TSMSessionInit".*"PupilName": "Ivanov Petr"' "$work/serve.jsonl" ||
  fail "no init: $(cat "$work/serve.jsonl")"
[ "$(grep -c '"class": "TSMSessionUpdate"' "$work/serve.jsonl")" -eq 3 ] ||
  fail "not three updates: $(cat "$work/serve.jsonl")"
grep -q '"class": "TSMSessionDone".*"State": 1' "$work/serve.jsonl" ||
  fail "no done with State 1: $(cat "$work/serve.jsonl")"
echo "station flow: statistics line and live reports as expected"
