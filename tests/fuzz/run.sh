#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer, ASan and UBSan in a build
# directory of their own and runs each for the given number of seconds
# (default 20). Fails on the first finding; the crashing input is kept in
# the build directory's artifacts/ folder.
set -euo pipefail
seconds="${1:-20}"
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${TESSALY_FUZZ_BUILD:-$root/build-fuzz}"
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -g -O1"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_CXX_FLAGS="$flags" -DTESSALY_FUZZ=ON -DTESSALY_BENCH=OFF >/dev/null

targets=(saved_game log_import)
[ -f "$root/config/CMakeLists.txt" ] && targets+=(config_line)
# The page server's requests, when its Boost headers are there.
if cmake --build "$build" --target help | grep fuzz_http_request >/dev/null; then
  targets+=(http_request)
fi
# The game's replies to the display that plays it.
if cmake --build "$build" --target help | grep fuzz_game_replies >/dev/null; then
  targets+=(game_replies)
fi
cmake --build "$build" -j"$(nproc)" --target "${targets[@]/#/fuzz_}"

mkdir -p "$build/artifacts"
for t in "${targets[@]}"; do
  # New inputs go to a scratch corpus; the seeds in the tree stay as they are.
  work="$build/corpus/$t"
  mkdir -p "$work"
  echo "== fuzz_$t for $seconds s"
  log="$build/fuzz_$t.log"
  status=0
  "$build/fuzz_$t" -max_total_time="$seconds" -close_fd_mask=3 -max_len=4096 \
    -artifact_prefix="$build/artifacts/$t-" "$work" "$root/tests/fuzz/corpus/$t" >"$log" 2>&1 ||
    status=$?
  grep -E '^(#[0-9]+ +DONE|Done [0-9]+ runs)' "$log" || true
  if [ "$status" -ne 0 ]; then
    tail -n 40 "$log" >&2
    echo "fuzz_$t found a fault (exit status $status); see $build/artifacts/" >&2
    exit "$status"
  fi
done
