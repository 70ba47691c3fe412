#!/usr/bin/env bash
# A whole lesson in one classroom under a virtual display: the teacher's
# Scorehall, thirty stations played by kv2tool (play --report) on simulated
# computers PC01..PC30, run in concurrent batches, and one real Kvilant2
# window on PC31 driven from the keyboard (name typed, a topic ticked with
# Space, the questions answered, the summary confirmed) while the batches
# run. Each computer has its program folder, all append to one statistics
# folder (a station retries while another holds STAT_KV2.TXT). Checks that the
# server's table, read from its lesson journal with kv2tool journal while
# the server runs, ends with 31 completed rows with the points and marks of
# their answer scripts, and that STAT_KV2.TXT holds the header and 31 whole
# lines, one for each pupil. With --screenshot-analysis FILE the server
# window's item analysis (F7), a question selected with its variant bars,
# is saved as a picture (ImageMagick's import).
#
#   classroom_flow.sh BIN_DIR SAMPLES_DIR [--screenshot-analysis FILE]
#
# Exit 77 (skipped) when xvfb-run, xdotool, xprop, python3 or iconv is
# missing. Loopback only. KV2_KEEP=DIR copies the work folder (logs,
# statistics file, journal) to DIR when a check fails.
set -euo pipefail
[ -n "${KV2_TRACE:-}" ] && set -x
bin=$(realpath "$1")
samples=$(realpath "$2")
shot=
if [ "${3:-}" = --screenshot-analysis ]; then
  shot=${4:-}
  [ -n "$shot" ] || { echo "usage: $0 BIN_DIR SAMPLES_DIR [--screenshot-analysis FILE]" >&2; exit 2; }
elif [ -n "${3:-}" ]; then
  echo "usage: $0 BIN_DIR SAMPLES_DIR [--screenshot-analysis FILE]" >&2
  exit 2
fi

# The whole script runs on its own virtual display, large enough for the
# server window's analysis to be read in the picture. A random first
# display number keeps runs that start together off the same display.
if [ -z "${KV2_ON_XVFB:-}" ]; then
  command -v xvfb-run >/dev/null || { echo "skipped: xvfb-run is not installed"; exit 77; }
  if [ -n "$shot" ]; then
    command -v import >/dev/null || { echo "ImageMagick's import is missing" >&2; exit 2; }
    shot=$(realpath -m "$shot")
  fi
  KV2_ON_XVFB=1 exec xvfb-run -a -n $((200 + RANDOM % 800)) -s "-screen 0 1280x900x24" \
    bash "$0" "$bin" "$samples" ${shot:+--screenshot-analysis "$shot"}
fi

started=$(date +%s%N)
server=
window_flow=
cleanup() {
  for pid in $window_flow $server; do kill "$pid" 2>/dev/null || true; done
}
. "$(dirname "$0")/flow_env.sh" TEACHER xdotool xprop python3 iconv
unset KVILANT_BIND_ADDRESS
journal="$XDG_DATA_HOME/kvilant2/scorehall/scorehall.sqlite"
Stations=30
Batch=10
Window=31 # the computer of the station with a window

fail() {
  echo "FAIL: $*" >&2
  [ -n "${KV2_KEEP:-}" ] && cp -r "$work" "$KV2_KEEP"
  for log in "$work"/*.err; do
    [ -s "$log" ] && { echo "--- $(basename "$log")" >&2; tail -20 "$log" >&2; }
  done
  exit 1
}
elapsed() { echo $((($(date +%s%N) - started) / 1000000)); }
# Waits up to $1 seconds for the rest of the arguments to succeed.
await() {
  local until=$(($(date +%s) + $1))
  shift
  until "$@" >/dev/null 2>&1; do
    [ "$(date +%s)" -lt "$until" ] || return 1
    sleep 0.2
  done
}

# Every simulated computer has an address of its own: the server answers
# each station there.
hosts=TEACHER=127.0.0.1
for n in $(seq "$Window"); do hosts+=",$(printf PC%02d "$n")=127.0.0.$((10 + n))"; done
export KVILANT_HOSTS=$hosts

options() { # question limit
  printf '[Options]\r\nMode=1\r\nMixQst=0\r\nMixAns=0\r\nShowRightAnswers=0\r\nQstLimit=%s\r\nUsePath=%s/\r\nScorehall=TEACHER\r\n' \
    "$1" "$work/stat"
}
options 3 >"$home/Kvilant2.ini"
options 5 >"$work/play.ini"

"$bin/Scorehall" 2>"$work/server.err" &
server=$!
await 20 xdotool search --onlyvisible --name '^Квилант II - Сервер статистики$' ||
  fail "no server window"
await 10 test -f "$journal" || fail "no lesson journal at $journal"

# The journal's rows as "pupil<TAB>state<TAB>points<TAB>max<TAB>mark<TAB>school mark<TAB>reports".
rows() {
  "$bin/kv2tool" journal "$journal" --json | python3 -c '
import json, sys
for row in json.load(sys.stdin)["rows"]:
    print("\t".join(str(row[k]) for k in
        ("ФИО", "state", "Баллов", "МАХ", "Оценка", "Школьная оценка", "reports")))'
}
# The reports the server holds of pupil $1; -1 before the work is known.
reports_of() {
  rows 2>/dev/null | awk -F '\t' -v p="$1" '$1 == p { n = $7 } END { print (n == "" ? -1 : n) }'
}

# --- The station with a window -------------------------------------------
# Its first topic (the list goes by file name: DROBI.QST, "Обыкновенные
# дроби"; questions in file order, variants unshuffled) is ticked and
# answered 1 (right), 1 (wrong), 1+2+4 (all the right ones): 2 points of 3.
window_pupil="Sidorova Olga"
window_answers=("1" "1" "1 2 4")
cat >"$work/window.sh" <<'WINDOW'
set -eu
. "$1"
station=
trap '[ -n "$station" ] && kill "$station" 2>/dev/null || true' EXIT
# Waits for the window captioned exactly $1 and prints its id.
window() {
  local id name
  id=$(timeout 30 xdotool search --sync --onlyvisible --name "^$1\$" | tail -1) ||
    { echo "FAIL: no window \"$1\"" >&2; exit 1; }
  name=$(xprop -id "$id" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p')
  [ "$name" = "$1" ] || { echo "FAIL: the window caption is \"$name\", not \"$1\"" >&2; exit 1; }
  echo "$id"
}
keys_to() {
  local id
  id=$(window "$1")
  shift
  xdotool windowfocus --sync "$id" 2>/dev/null || xdotool windowfocus "$id"
  xdotool "$@"
}
# Waits up to $2 seconds until the server holds $1 reports of the work.
reports_reach() {
  local until=$(($(date +%s) + $2))
  until [ "$(reports_of "$window_pupil")" -ge "$1" ]; do
    [ "$(date +%s)" -lt "$until" ] || return 1
    sleep 0.2
  done
}

KVILANT_COMPUTER_NAME=PC31 KVILANT_BIND_ADDRESS=127.0.0.41 "$bin/Kvilant2" 2>"$work/station.err" &
station=$!
keys_to "Квилант II - Выбор темы занятий" type --delay 40 "sidorova  olga"
xdotool key Tab space Return
# The server knows the work once its first question shows. Next is
# offered three seconds after a question shows: the variants are pressed
# at once, Enter when those seconds have passed since the server had the
# previous step (later than the question showed), and once more should the
# answer not reach the server (a lock the clock's ticks made longer).
reports_reach 0 30 || { echo "FAIL: the server never heard of the window's work" >&2; exit 1; }
q=0
for keys in "${window_answers[@]}"; do
  shown=$(date +%s%N)
  keys_to "Квилант II - Контроль знаний" key $keys
  left=$((shown + 3300000000 - $(date +%s%N)))
  [ "$left" -le 0 ] || sleep "$(awk -v ns="$left" 'BEGIN { printf "%.3f", ns / 1e9 }')"
  keys_to "Квилант II - Контроль знаний" key Return
  q=$((q + 1))
  if ! reports_reach "$q" 10; then
    echo "answer $q did not reach the server within 10 s: Enter again" >&2
    keys_to "Квилант II - Контроль знаний" key Return
    reports_reach "$q" 20 || { echo "FAIL: answer $q of the window's work never reached the server" >&2; exit 1; }
  fi
done
# The result line is written before the summary shows; should another
# station hold the statistics file then, the station asks whether to try
# again: Yes.
until=$(($(date +%s) + 30))
until xdotool search --onlyvisible --name '^Квилант II$' >/dev/null 2>&1; do
  [ "$(date +%s)" -lt "$until" ] || { echo "FAIL: no summary" >&2; exit 1; }
  if xdotool search --onlyvisible --name '^Подвердите$' >/dev/null 2>&1; then
    echo "the statistics file was busy; trying again" >&2
    keys_to "Подвердите" key Return
  fi
  sleep 0.2
done
keys_to "Квилант II" key Return   # the summary
keys_to "Квилант II - Выбор темы занятий" key Escape
keys_to "Подвердите" key Return   # yes, close the station
timeout 20 tail --pid="$station" -f /dev/null || { echo "FAIL: the station did not close" >&2; exit 1; }
status=0
wait "$station" || status=$?
station=
[ "$status" = 0 ] || { echo "FAIL: the station ended with status $status" >&2; exit 1; }
WINDOW
# What the window's flow needs of this script's functions and values.
{
  declare -f rows reports_of
  declare -p bin journal work window_pupil window_answers
} >"$work/shared.sh"
bash "$work/window.sh" "$work/shared.sh" 2>"$work/window.err" &
window_flow=$!

# --- The stations without windows, $Batch at a time -----------------------
Topics=(NATURAL.QST DROBI.QST FIGURY.QST)
Titles=("Натуральные числа и действия с ними" "Обыкновенные дроби" "Геометрические фигуры (с рисунками)")
Surnames=(Иванов Петров Сидоров Смирнов Кузнецов Попов Васильев Соколов Михайлов Новиков)
Names=(Пётр Илья Антон)
pupil() { echo "${Surnames[$((($1 - 1) % 10))]} ${Names[$((($1 - 1) / 10))]}"; }
# Station N answers its first (N mod 6) questions of 5 right; each of the
# rest, no point either way, with every wrong variant or with none, by turns.
script_of() {
  local right=$(($1 % 6)) items=() i
  for i in 1 2 3 4 5; do
    if [ "$i" -le "$right" ]; then
      items+=(R)
    elif [ $((($1 / 6 + i) % 2)) = 0 ]; then
      items+=(W)
    else
      items+=(-)
    fi
  done
  local IFS=';'
  echo "${items[*]}"
}
play() {
  local computer
  computer=$(printf PC%02d "$1")
  local status=0
  KVILANT_COMPUTER_NAME=$computer KVILANT_BIND_ADDRESS=127.0.0.$((10 + $1)) \
    "$bin/kv2tool" play "$work/pc$1" --config "$work/play.ini" --pupil "$(pupil "$1")" \
    --topics "${Topics[$(($1 % 3))]}" --answers "$(script_of "$1")" --report \
    >"$work/play.$1.out" 2>"$work/play.$1.err" || status=$?
  echo "$status" >"$work/play.$1.status"
}
# Each computer has a program folder of its own, as each pupil's computer
# has, and all share the statistics folder.
for n in $(seq "$Stations"); do cp -r "$home" "$work/pc$n"; done
for first in $(seq 1 "$Batch" "$Stations"); do
  batch=()
  for n in $(seq "$first" $((first + Batch - 1))); do
    play "$n" &
    batch+=($!)
  done
  wait "${batch[@]}"
done
for n in $(seq "$Stations"); do
  [ "$(cat "$work/play.$n.status")" = 0 ] ||
    fail "the play of station $n ended with status $(cat "$work/play.$n.status"): $(cat "$work/play.$n.err")"
done
echo "$Stations stations played in $(elapsed) ms"

status=0
wait "$window_flow" || status=$?
window_flow=
[ "$status" = 0 ] || fail "the station with a window (status $status)"
grep -v "^QStandardPaths" "$work/window.err" >&2 || true
echo "the window's work done at $(elapsed) ms"

# --- The server's table ------------------------------------------------------
# Each work: pupil, state, points, most points, mark, school mark, reports
# as the table shows them; its statistics line's name, points and topic.
expected_rows() {
  local n
  for n in $(seq "$Stations"); do
    printf '%s\t1\t%s\t5\t%s\t%s\t5\n' "$(pupil "$n")" $((n % 6)) $((n % 6)) $((n % 6))
  done
  printf '%s\t1\t2\t3\t3,3\t3\t3\n' "$window_pupil"
}
expected_lines() {
  local n
  for n in $(seq "$Stations"); do
    printf '%s|%s,00|%s\n' "$(pupil "$n")" $((n % 6)) "${Titles[$((n % 3))]}"
  done
  printf '%s|2,00|%s\n' "$window_pupil" "${Titles[1]}"
}
all_completed() { [ "$(rows | awk -F '\t' '$2 == 1' | wc -l)" = $((Stations + 1)) ]; }
await 20 all_completed ||
  fail "the server's table did not reach $((Stations + 1)) completed rows:
$(rows)"
diff <(expected_rows | sort) <(rows | sort) >"$work/table.diff" ||
  fail "the server's table differs from the works played (< expected, > found):
$(cat "$work/table.diff")"

# --- The statistics file -----------------------------------------------------
stat_file="$work/stat/STAT_KV2.TXT"
[ -f "$stat_file" ] || fail "no statistics file"
mapfile -t lines < <(iconv -f CP1251 -t UTF-8 "$stat_file" | tr -d '\r')
[ "${#lines[@]}" -eq $((Stations + 2)) ] ||
  fail "the statistics file has ${#lines[@]} lines, not the header and $((Stations + 1))"
[[ ${lines[0]} == "Фамилия и Имя Учащегося       |Режим|"* ]] || fail "header: ${lines[0]}"
header_fields=$(awk -F '|' '{ print NF }' <<<"${lines[0]}")
for line in "${lines[@]:1}"; do
  [ "$(awk -F '|' '{ print NF }' <<<"$line")" = "$header_fields" ] || fail "a broken line: $line"
  awk -F '|' '{ for (i = 1; i <= NF; ++i) gsub(/^ +| +$/, "", $i); print $1 "|" $3 "|" $NF }' <<<"$line"
done | sort >"$work/stat.lines"
diff <(expected_lines | sort) "$work/stat.lines" >"$work/stat.diff" ||
  fail "the statistics file differs from the works played (< expected, > found):
$(cat "$work/stat.diff")"
echo "$((Stations + 1)) works in the server's table and the statistics file at $(elapsed) ms"

# --- The item analysis on the screen -----------------------------------------
if [ -n "$shot" ]; then
  command -v import >/dev/null || fail "ImageMagick's import is missing"
  id=$(xdotool search --onlyvisible --name '^Квилант II - Сервер статистики$' | head -1)
  xdotool windowmove --sync "$id" 0 0 windowsize --sync "$id" 1280 900
  xdotool windowfocus --sync "$id"
  xdotool key F7
  # From the view to its table: the scope buttons, Copy, To workbook and
  # Help come first. The fourth question is selected.
  xdotool key Tab Tab Tab Tab Tab Down Down Down
  sleep 1
  mkdir -p "$(dirname "$shot")"
  import -window root "$shot"
  echo "the analysis saved to $shot"
fi

kill "$server"
wait "$server" 2>/dev/null || true
server=
echo "classroom flow: $((Stations + 1)) works in $(elapsed) ms"
