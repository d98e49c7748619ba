#pragma once

#include <cstdio>
#include <string>

#include "rules/game_history.h"

// A finished game from a Tavernol server log, on the standard board. Spaces
// are written row digit first, then column letter ("3F" is F3). The log
// begins either with one placement per line (the first line "3:..."), or
// with a five-line picture of the start of the movement phase; one stack
// move per line follows. Passes are not written: the import makes them.

// Replays the log into a scratch history on the standard board. On success
// (0) the caller's history is replaced whole, MaxMoveNr being the end
// position, and GlobCfg describes the standard board (11 x 5, 3 life
// stones); on failure (1, after a message) both are as before the call.
int ImportGame(const std::string& path, GameHistory& history);
// The same on a file opened for reading, which the caller closes.
int ImportGameFromFile(std::FILE* file, GameHistory& history);
