#!/usr/bin/env bash
# The lesson journal survives a killed server: Scorehall records three
# stations reporting (kv2tool play --report) and is killed with SIGKILL in
# the middle of their works; every answer a station reported more than a
# second before the kill is in the journal, the journal is whole, and a
# Scorehall started again goes on with the same lesson.
#
#   journal_kill.sh BIN_DIR SAMPLES_DIR
#
# Exit 77 (skipped) when python3 is missing.
set -euo pipefail
bin=$1
samples=$2
cleanup() {
  for pid in ${server:-} ${stations[@]:-}; do kill "$pid" 2>/dev/null || true; done
}
. "$(dirname "$0")/flow_env.sh" TEACHER python3
export QT_QPA_PLATFORM=offscreen
journal="$XDG_DATA_HOME/kvilant2/scorehall/scorehall.sqlite"
fail() { echo "FAIL: $*"; exit 1; }
now_ms() { date +%s%3N; }

printf '[Options]\r\nMode=1\r\nMixQst=0\r\nMixAns=0\r\nShowRightAnswers=0\r\nQstLimit=40\r\nUsePath=%s/\r\n' \
  "$work/stat" > "$home/Kvilant2.ini"

"$bin/Scorehall" 2>"$work/server.err" &
server=$!
for _ in $(seq 100); do [ -f "$journal" ] && break; sleep 0.1; done
[ -f "$journal" ] || fail "no journal at $journal"

# Station N plays work after work, slowly enough to span the kill, each
# checked answer printed with the time it was reported.
station() {
  while :; do
    KVILANT_COMPUTER_NAME="PC$1" KVILANT_BIND_ADDRESS="127.0.0.$((10 + $1))" \
      "$bin/kv2tool" play "$home" --pupil "Ученик $1" --topics NATURAL.QST \
      --answers "R;W;R;R;W;R;R;R" --report 2>/dev/null |
      while IFS= read -r line; do
        [[ $line == *"Получено баллов"* ]] && echo "$(now_ms)"
      done
  done
}
stations=()
for n in 1 2 3; do
  station "$n" >"$work/answers.$n" &
  stations+=($!)
done
sleep 3
kill -9 "$server"
killed=$(now_ms)
wait "$server" 2>/dev/null || true
server=
for pid in "${stations[@]}"; do kill "$pid" 2>/dev/null || true; done
pkill -P "$$" -f "kv2tool play" 2>/dev/null || true
stations=()

older=$(cat "$work"/answers.* | awk -v k="$killed" '$1 < k - 1000' | wc -l)
[ "$older" -gt 0 ] || fail "no answer reported before the kill"
read -r check kept lessons < <(python3 - "$journal" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
check = db.execute("PRAGMA integrity_check").fetchone()[0]
kept = db.execute("SELECT COUNT(*) FROM events WHERE kind = 1").fetchone()[0]
lessons = db.execute("SELECT COUNT(*) FROM lessons").fetchone()[0]
print(check, kept, lessons)
PY
)
[ "$check" = ok ] || fail "the journal is damaged: $check"
[ "$lessons" = 1 ] || fail "$lessons lessons"
[ "$kept" -ge "$older" ] ||
  fail "$older answers were reported more than a second before the kill, $kept kept"
echo "answers reported over a second before the kill: $older; kept: $kept"

# Started again, the server goes on with the same lesson.
"$bin/Scorehall" 2>"$work/server2.err" &
server=$!
sleep 2
kill -0 "$server" || fail "the server did not start again: $(cat "$work/server2.err")"
KVILANT_COMPUTER_NAME=PC9 KVILANT_BIND_ADDRESS=127.0.0.19 "$bin/kv2tool" play "$home" \
  --pupil "Ученик 9" --topics NATURAL.QST --answers "R" --report >/dev/null
sleep 1
kill "$server"
wait "$server" 2>/dev/null || true
server=
read -r lessons pupils < <(python3 - "$journal" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
print(db.execute("SELECT COUNT(*) FROM lessons").fetchone()[0],
      db.execute("SELECT COUNT(DISTINCT computer) FROM events").fetchone()[0])
PY
)
[ "$lessons" = 1 ] || fail "a restart began a new lesson ($lessons lessons)"
[ "$pupils" -ge 4 ] || fail "the restarted server recorded no new work ($pupils computers)"
echo "PASS"
