# Runs a macro's pulldown menu and a form on a private X server, picked as a user would, and keeps
# their screenshots.
if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null || ! command -v xwd >/dev/null; then
  say "Xvfb, xdotool or xwd is missing: no menus shown"
  return 0
fi
say "A private X server for the menus of two macros"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>display.txt 2>/dev/null &
server=$!
for _ in $(seq 50); do [[ -s display.txt ]] && break; sleep 0.1; done
export DISPLAY=:$(cat display.txt)

# The client area's top left corner of the window of that title, as "X Y", once it is shown.
corner() {
  for _ in $(seq 50); do
    local info
    info=$(xwininfo -name "$1" 2>/dev/null) || { sleep 0.2; continue; }
    awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4} END {print x, y}' <<<"$info"
    return 0
  done
  return 1
}
click() {
  xdotool mousemove "$1" "$2" click 1
  sleep 0.5
}
snapshot() { xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$1" 2>/dev/null || true; }
finish() {
  for _ in $(seq 40); do kill -0 "$1" 2>/dev/null || break; sleep 0.25; done
  kill -9 "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

show cat files.menu
say "The pulldown: File, then Recent, then roads; then Help, About; then Help, Done"
zorexec run pulldown >pulldown.txt 2>&1 &
macro=$!
if read -r x y < <(corner Pulldown); then
  click $((x + 25)) $((y + 9))
  click $((x + 40)) $((y + 57))
  snapshot pulldown.png
  click $((x + 115)) $((y + 57))
  click $((x + 70)) $((y + 9))
  click $((x + 80)) $((y + 31))
  click $((x + 70)) $((y + 9))
  click $((x + 80)) $((y + 49))
fi
finish "$macro"
show cat pulldown.txt

show cat name.menu
say "The form: a name typed into its field, then OK"
zorexec run form >form.txt 2>&1 &
macro=$!
if read -r x y < <(corner Form); then
  click $((x + 100)) $((y + 12))
  xdotool key End BackSpace BackSpace BackSpace BackSpace type roads
  sleep 0.3
  snapshot form.png
  click $((x + 24)) $((y + 29))
fi
finish "$macro"
show cat form.txt
kill "$server" 2>/dev/null || true
unset DISPLAY
say "The screenshots are $(pwd)/pulldown.png and $(pwd)/form.png"
