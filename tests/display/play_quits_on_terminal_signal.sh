#!/bin/sh
# Ctrl-C (INT) or a closed terminal (HUP) reaches every process of the
# terminal's foreground group. The game the display plays must not end on
# it by itself: the display ends it with the quit command, and both end
# with status 0. Usage: play_quits_on_terminal_signal.sh <tessaly-display> INT|HUP
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
printf 'COMPUTER_LEVEL 300\n' > tessaly.cfg
# A process group of its own, as a terminal gives a command it starts.
setsid "$1" --play --game-port=0 --http-port=0 >out.log 2>err.log &
display=$!
i=0
until grep -q "board page at" out.log 2>/dev/null; do
  i=$((i + 1))
  if [ "$i" -gt 100 ]; then echo "the display did not start"; cat err.log; kill "$display"; exit 1; fi
  sleep 0.1
done
# The game waits for the human's first move now.
sleep 0.5
group=$(ps -o pgid= -p "$display" | tr -d ' ')
[ "$group" = "$display" ] || { echo "no group of its own: $group"; kill "$display"; exit 1; }
kill -s "$2" -- "-$group"
i=0
while kill -0 "$display" 2>/dev/null; do
  i=$((i + 1))
  if [ "$i" -gt 100 ]; then echo "the display did not end"; kill -KILL "$display"; exit 1; fi
  sleep 0.1
done
wait "$display"
status=$?
[ "$status" -eq 0 ] || { echo "exit status $status"; cat err.log; exit 1; }
grep -q "the game program ended (exit status 0)" err.log || { echo "no quit:"; cat err.log; exit 1; }
