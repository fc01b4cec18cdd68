#!/usr/bin/env bash
# The path a person takes, on the real quillion in a real X server (Xvfb), driven
# with xdotool: open the pocket-money book from the host window, make a month with
# New, type an amount into a cell, close the host. The month file must hold the
# amount; a screenshot of the screen is kept in the build folder. The data folder
# has a Japanese name whose ソ and 表 end in the byte of a backslash, as a
# person's may. A second start on the same data folder brings the first window
# above another one and ends at once; a window killed outright leaves a lock the
# next start takes over. The window carries its title, class and icon.
#
#   QuillionUnderXvfb.sh QUILLION BUILD_DIR
set -euo pipefail
quillion=$1
build=$2

for program in Xvfb xdotool xwininfo xprop import convert; do
    command -v "$program" >/dev/null || { echo "needs $program (scripts/deps installs it)"; exit 1; }
done

step=${QUILLION_E2E_STEP:-1} # seconds a step may take; sanitizer builds are slower
work=$(mktemp -d)
data="$work/データ/ソフト表"
# The window claims go to a runtime folder of the test's own.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
xvfb=
app=
other=
cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null || true
    [ -n "$other" ] && kill "$other" 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A display of its own, on a free number the server picks.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(cat "$work/display")"

export QUILLION_SCALE=1
common=(--config "$work/settings.ini" --today 2026-12-18)

# The visible window of the process PID, once it shows; empty when it never does.
window_of() {
    local found=
    for _ in $(seq 300); do
        found=$(xdotool search --all --onlyvisible --pid "$1" --name '^Quillion$' 2>/dev/null | head -n 1) || true
        [ -n "$found" ] && break
        kill -0 "$1" 2>/dev/null || break
        sleep 0.1
    done
    echo "$found"
}

start() {
    "$quillion" --data "$data" "${common[@]}" >"$work/quillion.log" 2>&1 &
    app=$!
    window=$(window_of "$app")
    [ -n "$window" ] || { echo "no quillion window"; cat "$work/quillion.log"; exit 1; }
    sleep "$step" # its first frame
    xdotool windowfocus --sync "$window" || true
}

# quillion's top-level windows on the screen, frontmost first (no window manager:
# the server's own stacking), as decimal ids.
stacking() {
    local id
    xwininfo -root -children | awk '$1 ~ /^0x/ && $2 == "\"Quillion\":" { print $1 }' | while read -r id; do printf '%d\n' "$id"; done
}

# Waits for quillion to end by itself, which it must do with 0.
ended() {
    for _ in $(seq 300); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$app" 2>/dev/null; then
        shot quillion_xvfb_stuck.png
        echo "quillion did not close $1"; cat "$work/quillion.log"; exit 1
    fi
    local status=0
    wait "$app" || status=$?
    app=
    [ "$status" -eq 0 ] || { echo "quillion ended with $status $1"; cat "$work/quillion.log"; exit 1; }
}

# The cell under a day's heading "@DAY" in ROW (0 the first item), as the month file holds it.
cell() {
    awk -v day="@$1" -v row="$2" 'found && n++ == row { print; exit } $0 == day { found = 1; n = 0 }' \
        "$data/Kuribox/money2026_11.dat"
}

click() {
    xdotool mousemove --window "$window" "$1" "$2" click 1
    sleep "$step"
}
shot() {
    import -window root "$build/$1" 2>/dev/null || xwd -root -silent >"$build/${1%.png}.xwd"
}

start
# What the desktop shows of the window: its title, the class its launcher entry
# names, and the application icon (the same picture as the installed 64-pixel one).
entry=$(ls "$build"/share/applications/*.desktop)
class=$(sed -n 's/^StartupWMClass=//p' "$entry")
xprop -id "$window" WM_NAME | grep -qx 'WM_NAME(STRING) = "Quillion"' || { echo "the title is not Quillion"; xprop -id "$window" WM_NAME; exit 1; }
xprop -id "$window" WM_CLASS | grep -qx "WM_CLASS(STRING) = \"$class\", \"$class\"" ||
    { echo "the window's class is not $class"; xprop -id "$window" WM_CLASS; exit 1; }
icon=$(xprop -id "$window" -notype 32c _NET_WM_ICON)
[[ $icon == "_NET_WM_ICON = 64, 64, "* ]] || { echo "no 64-pixel icon: ${icon:0:80}"; exit 1; }
shown=$(tr ',' '\n' <<<"${icon#*= 64, 64, }" | awk '$1 >= 16777216' | wc -l)
png=$(ls "$build"/share/icons/hicolor/64x64/apps/*.png)
drawn=$(convert "$png" -alpha extract -threshold 0 -format '%[fx:round(mean*w*h)]' info:)
[ "$shown" -eq "$drawn" ] && [ "$shown" -gt 1000 ] ||
    { echo "the window's icon covers $shown pixels, the installed one $drawn"; exit 1; }
click 944 52  # the host's "おこづかい帳": the tool window opens at the top left
click 27 97   # the tool's New button
click 50 202  # OK: November 2026, from the 1st, a Sunday
click 205 88  # the first cell: お給料 on 11/1
xdotool type --delay 50 1200
xdotool key Return
sleep "$step"
shot quillion_xvfb.png

# Another data folder is another session: its window opens over the first.
"$quillion" --data "$work/other" "${common[@]}" >"$work/other.log" 2>&1 &
other=$!
over=$(window_of "$other")
[ -n "$over" ] || { echo "no window for another data folder"; cat "$work/other.log"; exit 1; }
sleep "$step"
[ "$(stacking | head -n 1)" = "$over" ] || { echo "the other folder's window $over is not in front:"; stacking; exit 1; }

# A second start on the same data folder (spelt with a trailing slash) opens no
# window of its own: it brings the first to the front, says so, and ends with 0.
status=0
timeout 10 "$quillion" --data "$data/" "${common[@]}" >"$work/second.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || { echo "the second start ended with $status"; cat "$work/second.log"; exit 1; }
expected="quillion: the data folder $data is already open in another window; it was brought to the front"
[ "$(cat "$work/second.log")" = "$expected" ] || { echo "the second start said:"; cat "$work/second.log"; exit 1; }
kill -0 "$app" 2>/dev/null || { echo "the first quillion ended"; cat "$work/quillion.log"; exit 1; }
sleep "$step"
[ "$(stacking | head -n 1)" = "$window" ] || { echo "the first window was not brought to the front"; exit 1; }
kill -TERM "$other"
wait "$other" || { echo "the other folder's quillion did not end well"; cat "$work/other.log"; exit 1; }
other=

click 1258 19 # the host's close box: the tool closes and saves, then the host
ended "from its close box"
[ -f "$data/Kuribox/money2026_11.dat" ] || { echo "no month file"; ls -R "$work"; exit 1; }
[ "$(cell 1 0)" = "1200," ] || { echo "11/1 holds '$(cell 1 0)', not '1200,'"; exit 1; }

# Again, and this time the session ends with SIGTERM while the tool is open: the
# month reopens at its last week, and the amount typed there is saved all the same,
# as are the settings the tool writes as it closes.
start
click 944 52  # おこづかい帳
click 205 118 # 11/28, おこづかい: selected by the first click ...
click 205 118 # ... and edited by the second
xdotool type --delay 50 300
xdotool key Return
sleep "$step"
rm "$work/settings.ini" # the tool's window position, written as it closes, must reach the file
kill -TERM "$app"
ended "on SIGTERM"
grep -q '^WndPosX=' "$work/settings.ini" || { echo "the settings written on SIGTERM were lost"; exit 1; }
[ "$(cell 28 1)" = "300," ] || { echo "11/28 holds '$(cell 28 1)', not '300,'"; exit 1; }
[ "$(cell 1 0)" = "1200," ] || { echo "11/1 lost its amount: '$(cell 1 0)'"; exit 1; }

# A window killed outright keeps nothing locked: the next start opens its window.
start
kill -KILL "$app"
wait "$app" 2>/dev/null || true
app=
[ -n "$(ls "$XDG_RUNTIME_DIR"/quillion/window-*.lock)" ] || { echo "no lock file left behind"; exit 1; }
start
click 1258 19
ended "after a killed window"
[ "$(cell 28 1)" = "300," ] && [ "$(cell 1 0)" = "1200," ] || { echo "the month lost an amount"; exit 1; }
echo "the month file holds 1200 on 11/1 and 300 on 11/28; screenshot: $build/quillion_xvfb.png"
