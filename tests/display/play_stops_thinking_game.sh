#!/bin/sh
# Closing the display while the game it plays is thinking: the game misses
# the quit command, so it is stopped by signal, and the display still ends
# with status 0. Usage: play_stops_thinking_game.sh <tessaly-display>
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
# The computer plays both sides at a level it cannot finish a move in.
printf 'SETUP_MODE 1\nNUM_HUMAN_PLAYERS 0\n' > tessaly.cfg
"$1" --play --game-port=0 --http-port=0 -- -level=100000000 >out.log 2>err.log &
display=$!
# Bounded waits: the page's address, then the game on the link.
i=0
until grep -q "a game connected" err.log 2>/dev/null; do
  i=$((i + 1))
  if [ "$i" -gt 100 ]; then echo "the game did not connect"; cat err.log; kill "$display"; exit 1; fi
  sleep 0.1
done
kill -TERM "$display"
i=0
while kill -0 "$display" 2>/dev/null; do
  i=$((i + 1))
  if [ "$i" -gt 150 ]; then echo "the display did not end"; kill -KILL "$display"; exit 1; fi
  sleep 0.1
done
wait "$display"
status=$?
[ "$status" -eq 0 ] || { echo "exit status $status"; cat err.log; exit 1; }
grep -q "the game program ended (exit status 143)" err.log || { echo "no SIGTERM end:"; cat err.log; exit 1; }
