# Shows the demo canvas on a private X server and keeps its screenshot.
if ! command -v Xvfb >/dev/null || ! command -v xwd >/dev/null; then
  say "Xvfb or xwd is missing: no canvas shown"
  return 0
fi
say "A private X server, the demo canvas on it, and a screenshot"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>display.txt 2>/dev/null &
server=$!
for _ in $(seq 50); do [[ -s display.txt ]] && break; sleep 0.1; done
export DISPLAY=:$(cat display.txt)
canvas_driver canvas.txt >picks.txt 2>&1 &
driver=$!
sleep 1.5
show xwd -root -silent -out canvas.xwd
xwdtopnm canvas.xwd 2>/dev/null | pnmtopng >canvas.png 2>/dev/null || true
# Ctrl with the right button at client (30, 40) ends the picks. A click that comes before the
# driver waits for picks is lost, so it is given again until the driver has ended.
for _ in $(seq 40); do
  kill -0 "$driver" 2>/dev/null || break
  xdotool mousemove 134 130 keydown ctrl click 3 keyup ctrl 2>/dev/null || true
  sleep 0.25
done
kill "$driver" 2>/dev/null || true
wait "$driver" || true
show cat picks.txt
say "The screenshot is $(pwd)/canvas.png"

say "A form with every kind of field on the same server, typed into, and closed"
manager=
if command -v openbox >/dev/null; then
  openbox >/dev/null 2>&1 &
  manager=$!
  sleep 0.5
fi
form_driver form.txt >form-events.txt 2>&1 &
driver=$!
sleep 1.5
show xwd -root -silent -out form.xwd
xwdtopnm form.xwd 2>/dev/null | pnmtopng >form.png 2>/dev/null || true
# The form has the focus in its first edit field: a word and Return, a click on Apply, then the
# window manager's close.
xdotool search --sync --name '^Every field$' windowactivate --sync 2>/dev/null || true
xdotool key End type ' Street' 2>/dev/null || true
xdotool key Return 2>/dev/null || true
sleep 0.3
for _ in $(seq 20); do
  kill -0 "$driver" 2>/dev/null || break
  xdotool search --name '^Every field$' windowactivate --sync key alt+F4 2>/dev/null || true
  sleep 0.25
done
kill "$driver" 2>/dev/null || true
wait "$driver" || true
[[ -n $manager ]] && kill "$manager" 2>/dev/null || true
kill "$server" 2>/dev/null || true
unset DISPLAY
show grep -v '^status' form-events.txt
say "The screenshot is $(pwd)/form.png"
