#!/bin/sh
# Starts (start FOLDER SERVER) or stops (stop FOLDER) the layer server that the tests labelled
# with the fixture "layer_server" share.
set -e
folder=$2
case $1 in
  start)
    rm -rf "$folder"
    mkdir -p "$folder"
    setsid "$3" --datasets "$folder" --port-file "$folder/port" >"$folder/server.log" 2>&1 </dev/null &
    echo $! >"$folder/pid"
    tries=0
    while [ ! -s "$folder/port" ]; do
      tries=$((tries + 1))
      [ $tries -gt 2400 ] && exit 1
      sleep 0.05
    done
    ;;
  stop)
    [ -f "$folder/pid" ] && kill "$(cat "$folder/pid")" || true
    ;;
esac
