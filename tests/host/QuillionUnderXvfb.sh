#!/usr/bin/env bash
# The path a person takes, on the real quillion in a real X server (Xvfb), driven
# with xdotool: open the pocket-money book from the host window, make a month with
# New, type an amount into a cell, close the host. The month file must hold the
# amount; a screenshot of the screen is kept in the build folder.
#
#   QuillionUnderXvfb.sh QUILLION BUILD_DIR
set -euo pipefail
quillion=$1
build=$2

for program in Xvfb xdotool import; do
    command -v "$program" >/dev/null || { echo "needs $program (scripts/deps installs it)"; exit 1; }
done

work=$(mktemp -d)
xvfb=
app=
cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null || true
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

QUILLION_SCALE=1 "$quillion" --data "$work/data" --config "$work/settings.ini" --today 2026-12-18 \
    >"$work/quillion.log" 2>&1 &
app=$!
window=$(timeout 30 xdotool search --sync --name '^Quillion$' | head -n 1) || true
[ -n "$window" ] || { echo "no quillion window"; cat "$work/quillion.log"; exit 1; }
xdotool windowfocus --sync "$window" || true

step=${QUILLION_E2E_STEP:-1} # seconds a step may take; sanitizer builds are slower
click() {
    xdotool mousemove --window "$window" "$1" "$2" click 1
    sleep "$step"
}
shot() {
    import -window root "$build/$1" 2>/dev/null || xwd -root -silent >"$build/${1%.png}.xwd"
}

click 890 53  # the host's "おこづかい帳": the tool window opens at the top left
click 27 97   # the tool's New button
click 58 217  # OK: November 2026, from the 1st, a Sunday
click 205 88  # the first cell: お給料 on 11/1
xdotool type --delay 50 1200
xdotool key Return
sleep "$step"
shot quillion_xvfb.png

click 1258 19 # the host's close box: the tool closes and saves, then the host
for _ in $(seq 300); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app" 2>/dev/null; then
    shot quillion_xvfb_stuck.png
    echo "quillion did not close"; cat "$work/quillion.log"; exit 1
fi
status=0
wait "$app" || status=$?
app=
[ "$status" -eq 0 ] || { echo "quillion ended with $status"; cat "$work/quillion.log"; exit 1; }

month="$work/data/Kuribox/money2026_11.dat"
[ -f "$month" ] || { echo "no month file"; ls -R "$work/data"; exit 1; }
# The first day's first cell: the line after "@1".
cell=$(awk 'found { print; exit } $0 == "@1" { found = 1 }' "$month")
[ "$cell" = "1200," ] || { echo "the first cell holds '$cell', not '1200,'"; exit 1; }
echo "the month file holds 1200 on 11/1; screenshot: $build/quillion_xvfb.png"
