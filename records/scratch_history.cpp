/*
 * Holds the one buffer that a replay fills, and copies it to the caller's history only after the
 * replay returned 0.
 */
#include "records/scratch_history.h"

#include <cstdio>
#include <cstring>

GameHistory ScratchHistory;

int ScratchHasRoom(int n, const char* tooLongMessage) {
  if (n + 1 < MAX_HISTORY) return 1;
  std::printf("%s", tooLongMessage);
  return 0;
}

void CommitScratchHistory(GameHistory& history) {
  const int next = ScratchHistory.MaxMoveNr + 1;
  // A record that fills the last entry gives a next of MAX_HISTORY and a rest of 0, so nothing is
  // cleared.
  const int rest = MAX_HISTORY - next;
  std::memset(static_cast<void*>(&ScratchHistory.PositionList[next]), 0, rest * sizeof(Position));
  std::memset(static_cast<void*>(&ScratchHistory.MoveList[next]), 0, rest * sizeof(Move));
  history = ScratchHistory;
}

int ReplayAndCommit(const BoardShape& shape, const Replay& replay, GameHistory& history) {
  if (replay(shape, ScratchHistory) != 0) return 1;
  UseBoardShape(shape);
  CommitScratchHistory(history);
  return 0;
}
