#pragma once

#include <csignal>

// A request to stop the thinking at once: whoever wants it (the console's
// Ctrl-C handler) sets the flag to 1, from a signal handler if need be, and
// the search returns as soon as it sees it, leaving a result that is of no
// use; DeepenSearch then reports the depth it stopped at and the last one
// that completed. The caller clears the flag before thinking begins. It is
// never set in the self-play modes, the benchmark or the tests of the
// search, so their games do not change.
extern volatile std::sig_atomic_t SearchStopFlag;
