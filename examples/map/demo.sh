# Draws a coverage through the graphics kernel: into a plot file, and on a canvas of a private X
# server whose screenshot is kept.
say "Forest stands as a coverage: their arcs, polygons and label points"
cp "$examples/moss/stands.moss" .
show zorexec moss import stands.moss stands --class poly
show zorexec topology stands --class poly

say "The coverage drawn into a plot file"
show map_driver map stands plot stands.plt
show ls -l stands.plt

if ! command -v Xvfb >/dev/null || ! command -v xwd >/dev/null; then
  say "Xvfb or xwd is missing: no canvas shown"
  return 0
fi
say "The same coverage on a canvas of a private X server, and a screenshot"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>display.txt 2>/dev/null &
server=$!
for _ in $(seq 50); do [[ -s display.txt ]] && break; sleep 0.1; done
if [[ ! -s display.txt ]]; then
  kill "$server" 2>/dev/null || true
  echo "map: the X server did not start" >&2
  return 1
fi
export DISPLAY=:$(cat display.txt)
# The driver says where its canvas lies once it has drawn, and keeps it up for three seconds.
CANVASCOLOR=white ZORWINDOWSTATS=off MAP_DRIVER_HOLD=3000 \
  map_driver map stands canvas stands-backing.ppm >canvas.txt 2>&1 &
driver=$!
for _ in $(seq 100); do [[ -s canvas.txt ]] && break; sleep 0.1; done
show timeout 10 xwd -root -silent -out stands.xwd
xwdtopnm stands.xwd 2>/dev/null | pnmtopng >stands.png 2>/dev/null || true
# It ends by itself once the three seconds are up; ten seconds is the most it is given.
for _ in $(seq 100); do
  kill -0 "$driver" 2>/dev/null || break
  sleep 0.1
done
kill "$driver" 2>/dev/null || true
drawn=0
wait "$driver" || drawn=$?
kill "$server" 2>/dev/null || true
unset DISPLAY
show cat canvas.txt
if [[ $drawn -ne 0 ]]; then
  echo "map: map_driver could not draw on the canvas" >&2
  return 1
fi
say "The screenshot is $(pwd)/stands.png"
