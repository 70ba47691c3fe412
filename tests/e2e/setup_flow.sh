#!/usr/bin/env bash
# A teacher sets a station up and a pupil works with what was set: Setup
# from the login window, control mode with a question limit of 4, OK; then
# a work started from the login window runs in control mode with 4
# questions, as its statistics line shows.
#
#   setup_flow.sh BIN_DIR SAMPLES_DIR
#
# Exit 77 (skipped) when xvfb-run or xdotool is missing.
set -euo pipefail
bin=$1
samples=$2
. "$(dirname "$0")/flow_env.sh" PUPIL8 xdotool
printf '[Options]\r\nMixQst=0\r\nMixAns=0\r\nShowRightAnswers=0\r\nUsePath=%s/\r\n' \
  "$work/stat" > "$home/Kvilant2.ini"

cat > "$work/teacher.sh" <<'TEACHER'
set -eu
"$1" &
station=$!
# Gives the window captioned exactly $1 the keyboard and sends it the keys
# that follow.
keys_to() {
  local id
  id=$(xdotool search --sync --onlyvisible --name "^$1\$" | tail -1)
  shift
  xdotool windowfocus --sync "$id" 2>/dev/null || xdotool windowfocus "$id"
  sleep 0.3
  xdotool "$@"
}
# The login window's Setup button is the fifth stop after the name box.
keys_to "Квилант II - Выбор темы занятий" key Tab Tab Tab Tab Tab space
# The keyboard starts at the mode buttons: the control mode, its limit,
# then Enter for OK.
keys_to "Настройка" key --delay 100 Down Tab ctrl+a
xdotool type 4
xdotool key Return
sleep 0.5
# Back from the Setup button to the name box, then the topic and Start.
keys_to "Квилант II - Выбор темы занятий" key --delay 100 shift+Tab shift+Tab shift+Tab shift+Tab \
  shift+Tab
xdotool type --delay 40 "sidorov ivan"
xdotool key --delay 100 Tab Home space Return
for question in 1 2 3 4; do
  sleep 3.5
  keys_to "Квилант II - Контроль знаний" key 1 Return
done
sleep 1.5
keys_to "Квилант II" key Return   # the summary
sleep 1
keys_to "Квилант II - Выбор темы занятий" key Escape
sleep 1
keys_to "Подвердите" key Return   # yes, close the station
wait "$station"
TEACHER
timeout 120 xvfb-run -a -s "-screen 0 1024x768x24" bash "$work/teacher.sh" "$bin/Kvilant2"

fail() { echo "FAIL: $*"; exit 1; }
grep -q '^Mode=1' "$home/Kvilant2.ini" || fail "not saved: $(cat "$home/Kvilant2.ini")"
grep -q '^QstLimit=4' "$home/Kvilant2.ini" || fail "no limit: $(cat "$home/Kvilant2.ini")"
stat_file="$work/stat/STAT_KV2.TXT"
[ -f "$stat_file" ] || fail "no statistics file"
mapfile -t lines < <(iconv -f CP1251 -t UTF-8 "$stat_file" | tr -d '\r')
[ "${#lines[@]}" -eq 2 ] || fail "statistics file has ${#lines[@]} lines: ${lines[*]}"
IFS='|' read -r -a fields <<< "${lines[1]}"
[[ ${fields[0]} == "Sidorov Ivan"* ]] || fail "name: ${fields[0]}"
[ "${fields[1]}" = "К    " ] || fail "mode: ${fields[1]}"
[ "${fields[3]}" = "  4" ] || fail "questions: ${fields[3]}"
echo "setup flow: control mode with 4 questions, as set up"
