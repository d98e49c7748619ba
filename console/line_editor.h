#pragma once

#include <cstdio>
#include <string>

// A typed line holds at most this many characters. A longer one is refused
// whole: cut into pieces, its tail would run as a line of its own (a file
// name that ends in "quit").
constexpr int INPUT_LINE_CHARS = 198;
// What the readers return for a line longer than INPUT_LINE_CHARS, which has
// been read to its line feed and dropped.
constexpr int INPUT_LINE_TOO_LONG = 2;

// Reads the next line of at most INPUT_LINE_CHARS characters, without its
// line feed, after flushing standard output. A NUL ends the text of the
// line. Returns 0 when a line was read, INPUT_LINE_TOO_LONG for a longer
// line, and 1 at the end of the input (or a read error).
int ReadInputLine(std::FILE* input, std::string& line);

// Shows the prompt and reads the next typed line. When standard input and
// output are both terminals the line is edited with the line editor and kept
// in a history across runs ($HOME/.tessaly_history); otherwise the prompt is
// printed and the line read with ReadInputLine.
// Returns 0 when a line was read, INPUT_LINE_TOO_LONG when it was longer
// than INPUT_LINE_CHARS and has been dropped, and 1 at the end of the
// input, or when standard output can no longer be written.
int ReadTypedLine(const char* prompt, std::string& line);
