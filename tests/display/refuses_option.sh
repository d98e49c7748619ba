#!/bin/sh
# Runs the display with one bad option: it must end with status 1 and name
# the option on standard error. Usage: refuses_option.sh <program> <option>
# A program that takes the option would start serving: the time limit ends it.
out=$(timeout 5 "$1" "$2" 2>&1 >/dev/null)
status=$?
if [ "$status" -ne 1 ]; then
  echo "exit status $status, expected 1"
  exit 1
fi
printf '%s\n' "$out" | grep -qF "bad option \"$2\"" || { echo "no message for $2: $out"; exit 1; }
