#!/bin/sh
# Runs a command on a private X display (Xvfb) with a window manager and a system tray, as a user's
# desktop would have them; everything started here is stopped afterwards.
set -u
work=$(mktemp -d)
# Xvfb picks a free display itself and writes its number: safe when several tests start at once.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
i=0; until [ -s "$work/display" ] || [ $i -ge 200 ]; do sleep 0.05; i=$((i+1)); done
DISPLAY=":$(cat "$work/display")"; export DISPLAY
rm -rf "$work"
openbox >/dev/null 2>&1 &
wm=$!
trayer --edge top --align right --widthtype request --height 24 >/dev/null 2>&1 &
tray=$!
"$@"
status=$?
kill $tray $wm $xvfb 2>/dev/null
wait 2>/dev/null
exit $status
