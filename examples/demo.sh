#!/usr/bin/env bash
# Runs the demo.sh of each folder here, or of the folders named as arguments, in a fresh copy of
# that folder under build/demo/. A step that fails is named on a line of its own, the other folders
# still run, and the demo ends with status 1.
#
# The demos use `say TEXT` to explain a step and `show COMMAND...` to print a command and run it,
# `need PROGRAM...` before they start programs in the background, and for windows `start_x`,
# `corner TITLE`, `snapshot FILE.png` and `finish PROCESS WHAT`. Every wait has a limit.
set -euo pipefail
examples=$(cd "$(dirname "$0")" && pwd)
build=$(dirname "$examples")/build
PATH=$build/bin:$PATH
failures=$build/demo/failures.txt
step_seconds=300

say() { printf '\n# %s\n' "$*"; }

# Names the step that failed, for the end of the demo, and ends this folder's demo.
fail() {
  printf 'make demo: %s: %s\n' "$name" "$*" | tee -a "$failures" >&2
  exit 1
}

show() {
  printf '$ %s\n' "$*"
  local status=0
  timeout --foreground "$step_seconds" "$@" 2>&1 || status=$?
  ((status == 124)) && fail "\`$*\` did not end within $step_seconds seconds"
  ((status == 0)) || fail "\`$*\` ended with status $status"
}

need() {
  local program
  for program in "$@"; do
    command -v "$program" >/dev/null || fail "$program is not built (make demo builds it)"
  done
}

# A private X server of `1024x768x24` or the size given, with a window manager when the second
# argument is "openbox", for the rest of this folder's demo. False, having said so, when the X
# tools are missing: a demo then goes on without windows.
start_x() {
  local tool
  for tool in Xvfb xdotool xwd xwininfo xprop xwdtopnm pnmtopng ${2:-}; do
    if ! command -v "$tool" >/dev/null; then
      say "$tool is missing, so nothing is shown on a screen here (make installs it)"
      return 1
    fi
  done
  trap stop_x EXIT
  # Without -noreset the server resets when its last client goes, and refuses the next one meanwhile.
  Xvfb -displayfd 3 -screen 0 "${1:-1024x768x24}" -nolisten tcp -noreset 3>display.txt 2>xvfb.log &
  x_server=$!
  for _ in $(seq 100); do
    [[ -s display.txt ]] && break
    sleep 0.1
  done
  [[ -s display.txt ]] || fail "Xvfb did not start within 10 seconds (see $(pwd)/xvfb.log)"
  DISPLAY=:$(cat display.txt)
  export DISPLAY
  [[ ${2:-} == openbox ]] || return 0
  openbox >openbox.log 2>&1 &
  x_manager=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  fail "openbox did not start within 10 seconds (see $(pwd)/openbox.log)"
}

stop_x() {
  local process
  for process in ${x_manager:-} ${x_server:-}; do
    kill "$process" 2>/dev/null || true
    wait "$process" 2>/dev/null || true
  done
  x_manager='' x_server=''
  unset DISPLAY
}

# The top left corner of the client area of the window of that title, as "X Y", once it is shown.
corner() {
  for _ in $(seq 50); do
    local info
    if info=$(xwininfo -name "$1" 2>/dev/null); then
      awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4} END {print x, y}' \
        <<<"$info"
      return 0
    fi
    sleep 0.2
  done
  fail "the window \"$1\" was not shown within 10 seconds"
}

snapshot() {
  xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$1" 2>/dev/null ||
    fail "the screenshot $1 could not be taken"
}

# Waits up to 10 seconds for PROCESS to end as the demo made it; one that is still running is
# stopped, and either that or an exit status other than 0 fails the step WHAT.
finish() {
  for _ in $(seq 40); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.25
  done
  if kill -0 "$1" 2>/dev/null; then
    kill -9 "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
    fail "$2 did not end within 10 seconds"
  fi
  local status=0
  wait "$1" || status=$?
  ((status == 0)) || fail "$2 ended with status $status"
}

rm -rf "$build/demo"
mkdir -p "$build/demo"
for name in moss slf sdts vpf macros tin fonts raster window menus map; do
  [[ -d $examples/$name ]] || continue
  (($# == 0)) || [[ " $* " == *" $name "* ]] || continue
  printf '\n======== %s ========\n' "$name"
  cp -r "$examples/$name" "$build/demo/"
  set +e
  (
    set -eE
    trap '[[ -s $failures ]] && grep -q "^make demo: $name:" "$failures" ||
      fail "line $LINENO of $name/demo.sh, \`$BASH_COMMAND\`, failed"' ERR
    cd "$build/demo/$name"
    source ./demo.sh
  )
  set -e
done
if [[ -s $failures ]]; then
  printf '\nThe demo failed:\n' >&2
  cat "$failures" >&2
  exit 1
fi
printf '\nThe results are in %s\n' "$build/demo"
