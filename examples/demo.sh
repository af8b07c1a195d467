#!/usr/bin/env bash
# Runs the demo.sh of each folder here, in a fresh copy of that folder under build/demo/.
# They use `say TEXT` to explain a step and `show COMMAND...` to print a command and run it.
set -euo pipefail
examples=$(cd "$(dirname "$0")" && pwd)
build=$(dirname "$examples")/build
PATH=$build/bin:$PATH

say() { printf '\n# %s\n' "$*"; }
show() {
  printf '$ %s\n' "$*"
  "$@" 2>&1
}

rm -rf "$build/demo"
mkdir -p "$build/demo"
for name in moss slf sdts vpf macros tin fonts raster window menus map; do
  [[ -d $examples/$name ]] || continue
  printf '\n======== %s ========\n' "$name"
  cp -r "$examples/$name" "$build/demo/"
  (cd "$build/demo/$name" && source ./demo.sh)
done
printf '\nThe results are in %s\n' "$build/demo"
