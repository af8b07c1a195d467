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
kill "$server" 2>/dev/null || true
unset DISPLAY
show cat picks.txt
say "The screenshot is $(pwd)/canvas.png"
