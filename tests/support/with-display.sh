#!/bin/sh
# Runs a command on a private X display (Xvfb) with a window manager and a system tray, as a user's
# desktop would have them; everything started here is stopped afterwards.
set -u
for n in $(seq 90 140); do [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break; done
DISPLAY=":$n"; export DISPLAY
Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
i=0; until xdotool getdisplaygeometry >/dev/null 2>&1 || [ $i -ge 200 ]; do sleep 0.05; i=$((i+1)); done
openbox >/dev/null 2>&1 &
wm=$!
trayer --edge top --align right --widthtype request --height 24 >/dev/null 2>&1 &
tray=$!
"$@"
status=$?
kill $tray $wm $xvfb 2>/dev/null
wait 2>/dev/null
exit $status
