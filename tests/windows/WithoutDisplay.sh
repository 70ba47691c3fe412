#!/bin/sh
# The station started without a display, or with one that cannot be opened,
# says so and ends with status 1 instead of aborting.
program="$1"

expect() {
    expected="$1"
    shift
    output=$("$@" 2>&1)
    status=$?
    if [ "$status" -ne 1 ] || ! printf '%s' "$output" | grep -q "$expected"; then
        echo "expected status 1 and \"$expected\", got status $status: $output"
        exit 1
    fi
}

expect "no display" env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program"
expect "cannot show the windows" \
    env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:99999 "$program"
