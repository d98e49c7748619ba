#pragma once

#include <cstdio>
#include <string>

#include "rules/game_history.h"

// The program's own record of a game: the dimension line when the board is
// not the standard one, the placements two to a line (or the picture of a
// random start), the stack moves two to a line, and "BREAK" where an
// unfinished record stops. Lines beginning with "#" are comments.

// The longest line of a saved game or a server log, its line feed included.
constexpr int RECORD_LINE_MAX = 199;
// Room for the longest entry text, "O9-O9" on the largest board, and its
// terminating zero.
constexpr int MOVE_STRING_SIZE = 6;

// The text of one history entry played in p: a placement ("F3"), a stack
// move ("A3-C3") or, when the side to move has no stack move, "PASS ".
// text must hold MOVE_STRING_SIZE characters.
void GetMoveString(const Move& m, const Position& p, char* text);

// Takes the next line that is not a comment, trimmed; an empty line counts
// as data. Returns 0 with the line, 1 at the end of the file, or
// FILE_LINE_TOO_LONG after the too-long message, which readers treat as a
// bad file rather than a reason to end the program.
int GetNextGoodLine(std::FILE* file, std::string& line);

// Writes the whole recorded history, up to MaxMoveNr. Returns 0, or 1 after
// a message when the file cannot be opened or written.
int SaveGame(const GameHistory& history, const std::string& path);

// Replays the file into a scratch history. On success (0) the caller's
// history is replaced whole and GlobCfg holds the file's board dimensions
// and number of life stones; on failure (1) both are as before the call.
int LoadGame(const std::string& path, GameHistory& history);
// The same on a file opened for reading, which the caller closes.
int LoadGameFromFile(std::FILE* file, GameHistory& history);
