# Runs a macro's pulldown menu and a form on a private X server, picked as a user would, and keeps
# their screenshots.
start_x 1280x1024x24 || return 0
say "A private X server for the menus of two macros"
click() {
  xdotool mousemove "$1" "$2" click 1
  sleep 0.5
}

show cat files.menu
say "The pulldown: File, then Recent, then roads; then Help, About; then Help, Done"
zorexec run pulldown >pulldown.txt 2>&1 &
macro=$!
read -r x y < <(corner Pulldown)
click $((x + 25)) $((y + 9))
click $((x + 40)) $((y + 57))
snapshot pulldown.png
click $((x + 115)) $((y + 57))
click $((x + 70)) $((y + 9))
click $((x + 80)) $((y + 31))
click $((x + 70)) $((y + 9))
click $((x + 80)) $((y + 49))
finish "$macro" "zorexec run pulldown, after Help, Done"
show cat pulldown.txt

show cat name.menu
say "The form: a name typed into its field, then OK"
zorexec run form >form.txt 2>&1 &
macro=$!
read -r x y < <(corner Form)
click $((x + 100)) $((y + 12))
xdotool key End BackSpace BackSpace BackSpace BackSpace type roads
sleep 0.3
snapshot form.png
click $((x + 24)) $((y + 29))
finish "$macro" "zorexec run form, after OK"
show cat form.txt
stop_x
say "The screenshots are $(pwd)/pulldown.png and $(pwd)/form.png"
