#pragma once

#include <string>

// Shows the prompt and reads the next typed line. When standard input and
// output are both terminals the line is edited with the line editor and kept
// in a history across runs ($HOME/.tessaly_history); otherwise the prompt is
// printed and the line read with ReadInputLine (console/main_loop.h).
// Returns 0 when a line was read, INPUT_LINE_TOO_LONG when it was longer
// than INPUT_LINE_CHARS and has been dropped, and 1 at the end of the
// input, or when standard output can no longer be written.
int ReadTypedLine(const char* prompt, std::string& line);
