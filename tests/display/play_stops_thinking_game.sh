#!/bin/sh
# Closing the display while the game it plays is thinking: the game reads
# its input while it thinks, so the quit command ends it at once, and both
# end with status 0. Usage: play_stops_thinking_game.sh <tessaly-display>
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
# The computer plays both sides at a level it cannot finish a move in.
printf 'SETUP_MODE 1\n' > tessaly.cfg
"$1" --play --game-port=0 --http-port=0 -- -players=0 -level=100000000 >out.log 2>err.log &
display=$!
# Bounded waits: the page's address, then a moment for the first search.
i=0
until grep -q "board page at" out.log 2>/dev/null; do
  i=$((i + 1))
  if [ "$i" -gt 100 ]; then echo "the display did not start"; cat err.log; kill "$display"; exit 1; fi
  sleep 0.1
done
sleep 0.5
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
grep -q "the game program ended (exit status 0)" err.log || { echo "no quit:"; cat err.log; exit 1; }
