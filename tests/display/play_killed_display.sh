#!/bin/sh
# The display killed outright while the game it plays is thinking: the game
# ends with it at once, and the next display started clears the folder the
# killed one left in the temporary folder, and nothing that is not its own.
# Usage: play_killed_display.sh <tessaly-display>
dir=$(mktemp -d)
game=
# However the test ends, the game it started ends too.
trap '[ -n "$game" ] && kill -KILL "$game" 2>/dev/null; rm -rf "$dir"' EXIT
cd "$dir" || exit 1
mkdir tmp
# The computer plays both sides at a level it cannot finish a move in.
printf 'SETUP_MODE 1\nNUM_HUMAN_PLAYERS 0\n' > tessaly.cfg

# Waits up to 10 s for a file to hold a text.
wait_for() {
  i=0
  until grep -q "$2" "$1" 2>/dev/null; do
    i=$((i + 1))
    if [ "$i" -gt 100 ]; then echo "no \"$2\" in $1:"; cat "$1"; return 1; fi
    sleep 0.1
  done
}

# A folder of the same naming whose display still runs (this shell), one
# of another naming, and a stale one that holds more than a display writes.
mkdir "tmp/tessaly-display-$$-AAAAAA" tmp/other-folder tmp/tessaly-display-999999999-BBBBBB
touch tmp/tessaly-display-999999999-BBBBBB/notes

TMPDIR="$dir/tmp" "$1" --play --game-port=0 --http-port=0 -- -level=100000000 >out1.log 2>err1.log &
display=$!
wait_for err1.log "a game connected" || { kill -KILL "$display"; exit 1; }
game=$(ps -o pid= --ppid "$display" | tr -d ' ')
[ -n "$game" ] || { echo "no game under the display"; kill -KILL "$display"; exit 1; }
left=$(ls -d tmp/tessaly-display-"$display"-* 2>/dev/null)
if [ -z "$left" ]; then
  echo "no folder of the display's own naming:"; ls tmp; kill -KILL "$display"; exit 1
fi

kill -KILL "$display"
wait "$display" 2>/dev/null
# The game, still thinking, ends with the display (a zombie until it is
# reaped by whoever inherits it counts as ended).
i=0
while state=$(ps -o stat= -p "$game" 2>/dev/null) && [ "${state#Z}" = "$state" ]; do
  i=$((i + 1))
  if [ "$i" -gt 50 ]; then echo "the game runs on after the display was killed"; exit 1; fi
  sleep 0.1
done
game=
[ -d "$left" ] || { echo "the killed display's folder went by itself?"; exit 1; }

TMPDIR="$dir/tmp" "$1" --play --game-port=0 --http-port=0 -- -level=100000000 >out2.log 2>err2.log &
display=$!
wait_for err2.log "a game connected" || { kill -KILL "$display"; exit 1; }
kill -TERM "$display"
wait "$display"
status=$?
[ "$status" -eq 0 ] || { echo "exit status $status"; cat err2.log; exit 1; }
failed=0
[ ! -e "$left" ] || { echo "the killed display's folder is still there"; failed=1; }
for kept in "tessaly-display-$$-AAAAAA" other-folder tessaly-display-999999999-BBBBBB/notes; do
  [ -e "tmp/$kept" ] || { echo "tmp/$kept was removed"; failed=1; }
done
[ "$(ls tmp | wc -l)" -eq 3 ] || { echo "left in the temporary folder:"; ls tmp; failed=1; }
exit $failed
