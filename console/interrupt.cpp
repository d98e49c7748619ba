#include "console/interrupt.h"

#include <unistd.h>

#include <cerrno>

#include "engine/stop.h"

volatile std::sig_atomic_t InterruptFlag = 0;

namespace {
bool HandlerInstalled = false;
// Set when standard output is the terminal too.
bool OutputAtTerminal = false;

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
  // The terminal has echoed "^C" where the output stands; back to the start
  // of the line, so what the program says next covers it rather than
  // follows it on the same line.
  if (OutputAtTerminal) {
    // A failed write only leaves the line untidy; errno stays as it was
    // for the code that the signal interrupted.
    const int savedErrno = errno;
    const ssize_t written = write(STDOUT_FILENO, "\r", 1);
    static_cast<void>(written);
    errno = savedErrno;
  }
}
}  // namespace

void InstallInterruptHandler() {
  if (isatty(STDIN_FILENO) != 1) return;
  OutputAtTerminal = isatty(STDOUT_FILENO) == 1;
  HandlerInstalled = true;
  LetInterruptCutWaits(false);
}

void LetInterruptCutWaits(bool cut) {
  if (!HandlerInstalled) return;
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  // Without SA_RESTART a read at the prompt returns, so the line can be
  // dropped; with it a write to a terminal that holds its output (Ctrl-S,
  // a slow line) goes on instead of failing and losing what it wrote.
  action.sa_flags = cut ? 0 : SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
}
