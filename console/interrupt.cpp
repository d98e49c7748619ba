#include "console/interrupt.h"

#include <unistd.h>

#include "engine/stop.h"

volatile std::sig_atomic_t InterruptFlag = 0;

namespace {
// A second Ctrl-C before the first was dealt with means that the program
// does not answer: it then ends as it would without the handler.
void OnInterrupt(int) {
  if (InterruptFlag != 0) {
    std::signal(SIGINT, SIG_DFL);
    std::raise(SIGINT);
    return;
  }
  InterruptFlag = 1;
  SearchStopFlag = 1;
}
}  // namespace

void InstallInterruptHandler() {
  if (isatty(STDIN_FILENO) != 1) return;
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a read at the prompt returns, so the line can be dropped.
  action.sa_flags = 0;
  sigaction(SIGINT, &action, nullptr);
}
