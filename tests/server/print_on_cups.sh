#!/usr/bin/env bash
# The printer destination against a real printing system: a private cupsd
# of this test, in a temporary folder and on a Unix socket there only, with
# one queue "TEST" on the cups-filters PDF driver whose device is a file.
# The probe prints a record text to it; the PDF that comes out must read
# back (pdftotext) as the heading line and then the record lines, exactly
# and in order. An unknown printer must fail.
#
#   print_on_cups.sh PROBE
#
# Exits 77 (skipped) where cupsd, its clients, the driver or pdftotext is
# missing.
set -euo pipefail
probe="$(realpath "$1")"
ppd=/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd
for tool in cupsd lpadmin lpstat pdftotext; do
  command -v "$tool" >/dev/null || [ -x "/usr/sbin/$tool" ] ||
    { echo "skipped: $tool is missing"; exit 77; }
done
[ -f "$ppd" ] || { echo "skipped: the cups-filters PDF driver is missing"; exit 77; }
PATH="$PATH:/usr/sbin"

work="$(mktemp -d)"
cupsd_pid=
cleanup() {
  if [ -n "$cupsd_pid" ]; then
    kill "$cupsd_pid" 2>/dev/null || true
    wait "$cupsd_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/log/error_log" ] && sed 's/^/cupsd: /' "$work/log/error_log" >&2
  exit 1
}
# Run as root, cupsd runs the filters as lp, which must reach the driver
# copy under the folder; run as anyone else, it runs them as that user.
chmod 755 "$work"
mkdir "$work/spool" "$work/spool/tmp" "$work/log" "$work/cache" "$work/state"

# Nothing outside the folder: no network listener, no browsing, no
# printcap or state of the system's printing, and no name lookup of this
# computer.
cat > "$work/cupsd.conf" <<CONF
Listen $work/cups.sock
ServerName localhost
Browsing No
BrowseLocalProtocols none
WebInterface No
DefaultAuthType None
LogLevel warn
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
cat > "$work/cups-files.conf" <<CONF
ServerRoot $work
RequestRoot $work/spool
TempDir $work/spool/tmp
CacheDir $work/cache
StateDir $work/state
ErrorLog $work/log/error_log
AccessLog $work/log/access_log
PageLog $work/log/page_log
Printcap $work/printcap
FileDevice Yes
Sandboxing Relaxed
CONF
if [ "$(id -u)" -ne 0 ]; then
  printf 'User %s\nGroup %s\n' "$(id -un)" "$(id -gn)" >> "$work/cups-files.conf"
fi

export CUPS_SERVER="$work/cups.sock"
cupsd -f -c "$work/cupsd.conf" -s "$work/cups-files.conf" &
cupsd_pid=$!
# lpstat -r succeeds whether or not the scheduler runs: its answer counts.
running() { [ "$(LC_ALL=C lpstat -r 2>/dev/null)" = "scheduler is running" ]; }
for _ in $(seq 100); do
  running && break
  kill -0 "$cupsd_pid" 2>/dev/null || break
  sleep 0.1
done
if ! running; then
  [ "$(id -u)" -eq 0 ] || { echo "skipped: a private cupsd does not start for this user"; exit 77; }
  fail "the private cupsd did not start"
fi
lpadmin -p TEST -E -v "file:$work/out.pdf" -P "$ppd" 2>"$work/lpadmin.err" ||
  fail "lpadmin: $(cat "$work/lpadmin.err")"

# Three records with their answer reports, as the output dialog lays them
# out: long enough for a second page, and with a report line wider than
# the page.
long_line="1. $(printf 'Сколько будет %d + %d? ' 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16)"
for pupil in 'Иванов Пётр' 'Петров Иван' 'Сидорова Анна'; do
  printf '%s\r\n' "                 ФИО: $pupil" '      Название теста: Алгебра' \
    'Ср.время на 1 вопрос: 00:00:12'
  printf '\r\n'
  printf '%s\r\n' "$long_line"
  for n in $(seq 2 25); do printf '%d. Ответ верный\r\n' "$n"; done
  printf '\r\n\r\n'
done > "$work/records.txt"

export QT_QPA_PLATFORM=offscreen
# In a sanitizer build: what libcups keeps of a printer is not a leak here.
export LSAN_OPTIONS="suppressions=$(dirname "$(realpath "$0")")/../lsan-cups.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
status=0
"$probe" NOSUCH "$work/records.txt" > "$work/listed" || status=$?
[ "$status" -eq 1 ] || fail "printing to an unknown printer ended with status $status, not 1"
grep -qx TEST "$work/listed" || fail "the printer list was '$(cat "$work/listed")', without TEST"

before="$(date +%d.%m.%Y)"
LC_ALL=ru_RU.UTF-8 "$probe" TEST "$work/records.txt" >/dev/null ||
  fail "printing to TEST ended with status $?"
after="$(date +%d.%m.%Y)"

# The job is done when the queue holds nothing any more.
for _ in $(seq 300); do
  [ -z "$(lpstat -o TEST 2>/dev/null)" ] && break
  grep -q 'execv failed' "$work/log/error_log" 2>/dev/null && break
  sleep 0.1
done
# Run as root, cupsd runs the driver's filters as lp; a container that does
# not let lp run programs stops every job there, which says nothing of
# this program.
if grep -q 'execv failed: Permission denied' "$work/log/error_log" 2>/dev/null; then
  echo "skipped: the printing system may not run its filters here"
  exit 77
fi
[ -z "$(lpstat -o TEST 2>/dev/null)" ] || fail "the job did not finish: $(lpstat -o TEST)"
[ -s "$work/out.pdf" ] || fail "the job left no PDF"

pdftotext -layout "$work/out.pdf" - | sed '/^[[:space:]\f]*$/d' > "$work/printed"
heading="$(head -n 1 "$work/printed")"
case "$heading" in
  "Напечатано из Сервера Статистики $before "[0-9]*:[0-9][0-9]:[0-9][0-9] | \
  "Напечатано из Сервера Статистики $after "[0-9]*:[0-9][0-9]:[0-9][0-9]) ;;
  *) fail "the first line was '$heading'" ;;
esac
tail -n +2 "$work/printed" | head -n 3 > "$work/records.printed"
printf '%s\n' \
  '                 ФИО: Иванов Пётр' \
  '      Название теста: Алгебра' \
  'Ср.время на 1 вопрос: 00:00:12' > "$work/records.expected"
diff "$work/records.expected" "$work/records.printed" >&2 || fail "the records read back differently"
grep -q '^                 ФИО: Сидорова Анна$' "$work/printed" || fail "the third record is missing"
pages="$(pdfinfo "$work/out.pdf" | sed -n 's/^Pages: *//p')"
[ "${pages:-0}" -ge 2 ] || fail "the records took $pages page(s), not two or more"
# The wide line goes on over the next lines, broken where the page ends
# (blanks are compared apart: the text reader drops them at a line's end).
grep -qxF "$long_line" "$work/printed" && fail "the line wider than the page was not broken"
tr -d ' \n' < "$work/printed" | grep -qF "$(printf '%s' "$long_line" | tr -d ' ')" ||
  fail "the broken line does not read back whole"
echo "ok: TEST printed '$heading' and three records on $pages pages"
