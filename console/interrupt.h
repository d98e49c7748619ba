#pragma once

#include <csignal>

// Ctrl-C at a terminal, the way interactive programs take it: while the
// computer thinks it stops the search (through the engine's SearchStopFlag),
// and at the prompt it drops the line being typed. A second Ctrl-C before
// the first was dealt with ends the program. The self-play modes keep the
// default, which ends the run.

// Installs the handler of SIGINT when standard input is a terminal; piped
// runs keep the default.
void InstallInterruptHandler();

// While the program waits for a typed line Ctrl-C cuts the wait short (the
// read returns); at any other time what it interrupts goes on, so that no
// output is lost. Does nothing without the handler.
void LetInterruptCutWaits(bool cut);

// Set to 1 by the handler; whoever deals with the interrupt clears it.
extern volatile std::sig_atomic_t InterruptFlag;
