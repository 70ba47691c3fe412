#!/bin/sh
# The programs with windows, started without a display or with one that
# cannot be opened, say so and end with status 1 instead of aborting.
#
#   WithoutDisplay.sh PROGRAM...

expect() {
    expected="$1"
    shift
    output=$("$@" 2>&1)
    status=$?
    if [ "$status" -ne 1 ] || ! printf '%s' "$output" | grep -q "$expected"; then
        echo "$1: expected status 1 and \"$expected\", got status $status: $output"
        exit 1
    fi
}

for program in "$@"; do
    expect "no display" env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program"
    expect "cannot show the windows" \
        env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:99999 "$program"
done
