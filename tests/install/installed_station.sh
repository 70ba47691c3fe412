#!/usr/bin/env bash
# A pupil's first start of the installed station: run as a user who is not
# root, with an empty home and no KVILANT_HOME, after the package was
# installed. The station copies the shipped sample topics into the user's
# program folder, shows them, and a work on the first one, driven from the
# keyboard under a virtual display, runs to its summary and writes its line
# to the statistics file.
#
#   su pupil -c 'bash tests/install/installed_station.sh [BIN_DIR]'   (BIN_DIR: /usr/bin)
set -euo pipefail
bin=${1:-/usr/bin}
fail() { echo "FAIL: $*"; exit 1; }
[ "$(id -u)" -ne 0 ] || fail "run it as a user who is not root"
unset KVILANT_HOME QT_QPA_PLATFORM
export LC_ALL=ru_RU.UTF-8 LANG=ru_RU.UTF-8
export KVILANT_BROADCAST=127.255.255.255
folder="${XDG_DATA_HOME:-$HOME/.local/share}/kvilant2"
[ ! -e "$folder/DROBI.QST" ] || fail "the home is not empty: $folder"

cat >"$HOME/pupil.sh" <<'PUPIL'
set -eu
window() {
  timeout 30 xdotool search --sync --onlyvisible --name "^$1\$" | tail -1
}
keys_to() {
  local id
  id=$(window "$1") || { echo "FAIL: no window \"$1\"" >&2; exit 1; }
  shift
  xdotool windowfocus --sync "$id" 2>/dev/null || xdotool windowfocus "$id"
  sleep 0.3
  xdotool "$@"
}
"$1" &
station=$!
keys_to "Квилант II - Выбор темы занятий" type --delay 40 "pupil  one"
# The first topic ticked, then the work: the first variant of each question,
# Next once its lock of three seconds is over, until the summary shows.
xdotool key Tab space Return
for _ in $(seq 60); do
  if xdotool search --onlyvisible --name '^Квилант II$' >/dev/null 2>&1; then break; fi
  keys_to "Квилант II - (Контроль знаний|Тренажёр)" key 1
  sleep 3.3
  keys_to "Квилант II - (Контроль знаний|Тренажёр)" key Return
  sleep 0.5
done
keys_to "Квилант II" key Return   # the summary
keys_to "Квилант II - Выбор темы занятий" key Escape
keys_to "Подвердите" key Return   # yes, close the station
wait "$station"
PUPIL
timeout 300 xvfb-run -a -s "-screen 0 1024x768x24" bash "$HOME/pupil.sh" "$bin/Kvilant2" ||
  fail "the work on the installed station did not run to its end"

for topic in DROBI.QST FIGURY.QST NATURAL.QST WHOISWHO.INI pics/shapes.bmp; do
  [ -f "$folder/$topic" ] || fail "the first start did not copy $topic into $folder"
done
stat_file="$folder/STAT_KV2.TXT"
[ -f "$stat_file" ] || fail "no statistics file in $folder"
mapfile -t lines < <(iconv -f CP1251 -t UTF-8 "$stat_file" | tr -d '\r' | grep -v '^$')
[ "${#lines[@]}" -eq 2 ] || fail "the statistics file has ${#lines[@]} lines: ${lines[*]}"
[[ ${lines[1]} == "Pupil One"* ]] || fail "the result line is ${lines[1]}"
echo "PASS: ${lines[1]}"
