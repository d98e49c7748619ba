#pragma once

#include <functional>

#include "base/settings.h"
#include "rules/game_history.h"

// The game being read by a load or an import. A history is too large for
// the stack, and reading allocates nothing: one buffer serves every read,
// and the caller's history is replaced only when the whole record was read.
extern GameHistory ScratchHistory;

// 1 when entry n + 1 can still be written; otherwise 0 after printing
// tooLongMessage, for a record with more entries than a game can have.
int ScratchHasRoom(int n, const char* tooLongMessage);

// Hands the game read to the caller, whole; the entries after its end are
// cleared, so nothing of an earlier read comes along.
void CommitScratchHistory(GameHistory& history);

// Replays a record on a board of shape into ScratchHistory and commits it:
// the one place where a load or an import changes the game and the board
// settings. On success (0) shape becomes the board of the settings, with
// the game in history; on failure (1) neither changes.
using Replay = std::function<int(const BoardShape& shape, GameHistory& work)>;
int ReplayAndCommit(const BoardShape& shape, const Replay& replay, GameHistory& history);
