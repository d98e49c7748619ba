#!/bin/sh
# A named pipe where the configuration file would be, which nothing writes:
# the display does not wait on it, and the game it starts plays with its
# defaults. Usage: play_config_is_a_pipe.sh <tessaly-display>
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
mkfifo tessaly.cfg
"$1" --play --game-port=0 --http-port=0 >out.log 2>err.log &
display=$!
i=0
until grep -q "a game connected" err.log 2>/dev/null; do
  i=$((i + 1))
  if [ "$i" -gt 100 ]; then
    echo "the game did not connect"; cat out.log err.log; kill -KILL "$display"; exit 1
  fi
  sleep 0.1
done
kill -TERM "$display"
wait "$display"
status=$?
[ "$status" -eq 0 ] || { echo "exit status $status"; cat err.log; exit 1; }
