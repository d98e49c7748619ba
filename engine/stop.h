#pragma once

#include <atomic>

// A request to stop the thinking at once: whoever wants it (the console's
// Ctrl-C handler, the protocol's reader thread) sets the flag to 1, from a
// signal handler or another thread if need be, and the search returns as
// soon as it sees it, leaving a result that is of no use; DeepenSearch then
// reports the depth it stopped at and the last one that completed. The
// caller clears the flag before thinking begins. It is never set in the
// self-play modes, the benchmark or the tests of the search, so their games
// do not change. Being lock-free, the atomic may be stored to from a signal
// handler; the search's checks load it relaxed, as nothing else is ordered
// by it.
using StopFlagType = std::atomic<int>;
static_assert(StopFlagType::is_always_lock_free, "a signal handler sets the stop flag");
extern StopFlagType SearchStopFlag;

// The search's check of a stop flag: one plain load on common machines.
inline bool StopIsRequested(const StopFlagType& flag) {
  return flag.load(std::memory_order_relaxed) != 0;
}
