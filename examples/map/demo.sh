# Draws a coverage through the graphics kernel: into a plot file, and on a canvas of a private X
# server whose screenshot is kept.
need map_driver
say "Forest stands as a coverage: their arcs, polygons and label points"
cp "$examples/moss/stands.moss" .
show zorexec moss import stands.moss stands --class poly
show zorexec topology stands --class poly

say "The coverage drawn into a plot file"
show map_driver map stands plot stands.plt
show ls -l stands.plt

start_x 1024x768x24 || return 0
say "The same coverage on a canvas of the private X server, and a screenshot"
# The driver says where its canvas lies once it has drawn, and keeps it up for three seconds.
CANVASCOLOR=white ZORWINDOWSTATS=off MAP_DRIVER_HOLD=3000 \
  map_driver map stands canvas stands-backing.ppm >canvas.txt 2>&1 &
driver=$!
for _ in $(seq 100); do
  [[ -s canvas.txt ]] && break
  sleep 0.1
done
[[ -s canvas.txt ]] || fail "map_driver showed no canvas within 10 seconds"
snapshot stands.png
finish "$driver" "map_driver map stands canvas"
stop_x
show cat canvas.txt
say "The screenshot is $(pwd)/stands.png"
