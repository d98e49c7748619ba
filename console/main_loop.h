#pragma once

#include <cstdio>
#include <string>

#include "engine/weights.h"
#include "rules/game_history.h"

// The interactive game: the history of the current game, the turn loop and
// the reading of typed lines.

// A typed line holds at most this many characters; the rest of a longer
// line is read as the following line(s).
constexpr int INPUT_LINE_CHARS = 198;

// Reads the next line of at most INPUT_LINE_CHARS characters, without its
// line feed, after flushing standard output. A line of exactly that length
// takes its line feed with it. A NUL ends the text of the line. Returns 0
// when a line was read and 1 at the end of the input (or a read error).
int ReadInputLine(std::FILE* input, std::string& line);

// Shows the prompt and reads the next typed line. When standard input and
// output are both terminals the line is edited with the line editor and kept
// in a history across runs ($HOME/.tessaly_history); otherwise the prompt is
// printed and the line read with ReadInputLine. Either way a line is cut
// after INPUT_LINE_CHARS characters and its rest comes back as the next
// line(s). Returns 0 when a line was read and 1 at the end of the input,
// or when standard output can no longer be written.
int ReadTypedLine(const char* prompt, std::string& line);

// 1 when entry moveNr + 1 of the history can be written; otherwise 0 after
// saying that the move was not executed. Every half-move asks this first.
int HistoryHasRoom(int moveNr);

// Plays the game turn after turn until the quit command (or the end of the
// input) ends the program's run. The computer plays with levelWeights.
void MainControl(WeightSet& levelWeights);
