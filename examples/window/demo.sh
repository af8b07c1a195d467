# Shows the demo canvas and a form with every kind of field on a private X server, and keeps their
# screenshots.
need canvas_driver form_driver
start_x 1024x768x24 || return 0
say "A private X server, the demo canvas on it, and a screenshot"
canvas_driver canvas.txt >picks.txt 2>&1 &
driver=$!
read -r x y < <(corner "View 1")
# The canvas is drawn before the driver pumps its events for 2.5 seconds.
sleep 0.5
snapshot canvas.png
# Ctrl with the right button at client (30, 40) ends the picks. A click that comes before the
# driver waits for picks is lost, so it is given again until the driver has ended.
for _ in $(seq 40); do
  kill -0 "$driver" 2>/dev/null || break
  xdotool mousemove $((x + 30)) $((y + 40)) keydown ctrl click 3 keyup ctrl 2>/dev/null || true
  sleep 0.25
done
finish "$driver" "canvas_driver canvas.txt, after a Ctrl+right click on its canvas"
show cat picks.txt
say "The screenshot is $(pwd)/canvas.png"

say "A map on the workstation canvas, zoomed in at its centre by Ctrl+I and listed by Ctrl+G"
canvas_driver map.txt >map-listing.txt 2>&1 &
driver=$!
corner "CANVAS_DRIVER" >/dev/null
sleep 0.5
snapshot map.png
timeout 10 xdotool search --name '^CANVAS_DRIVER$' windowfocus --sync key ctrl+i
sleep 0.5
snapshot map-zoomed.png
timeout 10 xdotool key ctrl+g
finish "$driver" "canvas_driver map.txt, after Ctrl+I and Ctrl+G"
show cat map-listing.txt
say "The screenshots are $(pwd)/map.png and $(pwd)/map-zoomed.png"
stop_x

say "A form with every kind of field, under a window manager, typed into and closed"
start_x 1024x768x24 openbox || return 0
form_driver form.txt >form-events.txt 2>&1 &
driver=$!
corner "Every field" >/dev/null
sleep 0.5
snapshot form.png
# The form has the focus in its first edit field: a word and Return, then the window manager's
# close, given again until the driver has ended.
timeout 10 xdotool search --name '^Every field$' windowactivate --sync key End type ' Street'
timeout 10 xdotool key Return
sleep 0.3
for _ in $(seq 20); do
  kill -0 "$driver" 2>/dev/null || break
  timeout 5 xdotool search --name '^Every field$' windowactivate --sync key alt+F4 2>/dev/null ||
    true
  sleep 0.25
done
finish "$driver" "form_driver form.txt, after the window manager's close"
stop_x
show grep -v '^status' form-events.txt
say "The screenshot is $(pwd)/form.png"
