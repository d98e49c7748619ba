#pragma once

#include <cstdio>
#include <string>

#include "engine/weights.h"
#include "rules/game_history.h"

// The interactive game: the history of the current game, the turn loop and
// the reading of input lines (console/line_editor.h edits them at a
// terminal).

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

// 1 when entry moveNr + 1 of the history can be written; otherwise 0 after
// saying that the move was not executed. Every half-move asks this first.
int HistoryHasRoom(int moveNr);

// Plays the game turn after turn until the quit command (or the end of the
// input) ends the program's run. The computer plays with levelWeights.
void MainControl(WeightSet& levelWeights);
