#include "display/game_record.h"

#include <cstdio>
#include <cstring>

namespace {
// Entries from up to, not including, end.
void ClearEntries(GameRecord& record, int from, int end) {
  for (int i = from; i < end && i < MAX_HISTORY; ++i) record.Entries[i] = RecordedPosition{};
}

// 1 when every stack is a single stone and no White or Black one carries a
// life stone, as throughout the setup phase. A stack move always leaves a
// taller stack unless the move removes it with its group.
int HoldsSingleStonesOnly(const Position& p) {
  for (int x = 0; x < GlobCfg.BoardXDim; ++x) {
    for (int y = 0; y < GlobCfg.BoardYDim; ++y) {
      const Cell& c = p.Board[x][y];
      if (c.Height > 1 || (c.Owner != LIFE && c.LifeFlag != 0)) return 0;
    }
  }
  return 1;
}

// Setup or movement phase of the position the update shows. The rules need
// the phase, and the link does not send it. A full board is always past
// setup; a position after one of the movement phase is too, and so is one
// with a stack of more than one stone. Otherwise, in a game from the empty
// start each placement adds one stone and the board fills during setup, so
// the setup phase holds exactly MoveNr stones, while afterwards fewer
// stones than spaces stand on the board and MoveNr is at least the number
// of spaces. A game from a random start, first seen in the middle, can
// hold MoveNr stacks too, but not single stones only.
int SetupFlagOf(const GameRecord& record, const Position& p, int moveNr) {
  if (BoardIsFull(p) || !HoldsSingleStonesOnly(p)) return 0;
  if (moveNr > 0) {
    const RecordedPosition& before = record.Entries[moveNr - 1];
    if (before.KnownFlag && before.Pos.SetupCount == 0) return 0;
  }
  return CountStacks(p) == moveNr ? 1 : 0;
}

// Finds the half-move into entry n from entry n - 1. Returns 0 when no
// half-move of the rules leads there: one of the two belongs to another
// game.
int LinkWithPrevious(GameRecord& record, int n, const DisplayMove& hint) {
  RecordedPosition& entry = record.Entries[n];
  entry.InKnownFlag = 0;
  if (n == 0 || !record.Entries[n - 1].KnownFlag) return 1;
  if (!IdentifyHalfMove(record.Entries[n - 1].Pos, entry.Pos, hint, entry.In)) return 0;
  entry.InKnownFlag = 1;
  return 1;
}

int SamePosition(const Position& a, const Position& b) {
  return a.ActivePlayer == b.ActivePlayer && a.SetupCount == b.SetupCount &&
         std::memcmp(a.Board, b.Board, sizeof a.Board) == 0;
}
}  // namespace

void InitGameRecord(GameRecord& record, int xDim, int yDim) {
  record.XDim = xDim;
  record.YDim = yDim;
  record.MoveNr = -1;
  record.MaxMoveNr = -1;
  record.FinishedFlag = 0;
  record.ScoreWhite = 0;
  record.ScoreBlack = 0;
  record.ForgetFlag = 0;
  ClearEntries(record, 0, MAX_HISTORY);
}

int ParseLinkStatus(const char* text, LinkStatus& status) {
  status = LinkStatus{0, 0, -1, 0, 0, 0};
  int used = 0;
  if (std::sscanf(text, "Move (%d/%d) %n", &status.MoveNr, &status.MaxMoveNr, &used) != 2 ||
      used == 0) {
    return 0;
  }
  if (status.MoveNr < 0 || status.MoveNr > status.MaxMoveNr || status.MaxMoveNr >= MAX_HISTORY) {
    return 0;
  }
  const char* rest = text + used;
  if (std::strcmp(rest, "WHITE is moving") == 0) {
    status.ActivePlayer = WHITE;
    return 1;
  }
  if (std::strcmp(rest, "BLACK is moving") == 0) {
    status.ActivePlayer = BLACK;
    return 1;
  }
  if (std::sscanf(rest, "Game finished!  SCORE: %d:%d", &status.ScoreWhite, &status.ScoreBlack) ==
      2) {
    status.FinishedFlag = 1;
    return 1;
  }
  return 0;
}

int TakeLinkUpdate(GameRecord& record, const DisplayBoard& board, int xDim, int yDim,
                   int activeAtEnd) {
  LinkStatus status;
  if (!ParseLinkStatus(board.Status, status)) return 0;
  // Another board size, a new game or a loaded one: nothing recorded
  // before belongs to it.
  if (record.XDim != xDim || record.YDim != yDim || record.ForgetFlag ||
      (status.MoveNr == 0 && status.MaxMoveNr == 0)) {
    ClearEntries(record, 0, MAX_HISTORY);
    record.XDim = xDim;
    record.YDim = yDim;
    record.ForgetFlag = 0;
  }
  ClearEntries(record, status.MaxMoveNr + 1, MAX_HISTORY);

  const int n = status.MoveNr;
  RecordedPosition& entry = record.Entries[n];
  Position p;
  const int active = status.FinishedFlag ? activeAtEnd : status.ActivePlayer;
  RebuildPosition(board, xDim, yDim, active, 0, p);
  p.SetupCount = SetupFlagOf(record, p, n);
  // The end of the game names no side to move; the one recorded before for
  // the same board stands.
  if (status.FinishedFlag && entry.KnownFlag &&
      std::memcmp(entry.Pos.Board, p.Board, sizeof p.Board) == 0) {
    p.ActivePlayer = entry.Pos.ActivePlayer;
  }
  // The same position again (a redraw, a refused move) keeps its values.
  const int samePositionFlag = entry.KnownFlag && SamePosition(entry.Pos, p);
  if (!samePositionFlag) {
    entry = RecordedPosition{};
    entry.KnownFlag = 1;
    entry.Pos = p;
  }
  // What the update shows is true; the entries around it that do not fit
  // it are dropped. The entry after it may have waited for it.
  if (!LinkWithPrevious(record, n, board.LastMove)) ClearEntries(record, 0, n);
  if (n + 1 <= status.MaxMoveNr && record.Entries[n + 1].KnownFlag &&
      !LinkWithPrevious(record, n + 1, board.NextMove)) {
    ClearEntries(record, n + 1, MAX_HISTORY);
  }

  record.MoveNr = n;
  record.MaxMoveNr = status.MaxMoveNr;
  record.FinishedFlag = status.FinishedFlag;
  record.ScoreWhite = status.ScoreWhite;
  record.ScoreBlack = status.ScoreBlack;
  return 1;
}

const RecordedPosition* CurrentEntry(const GameRecord& record) {
  if (record.MoveNr < 0 || !record.Entries[record.MoveNr].KnownFlag) return nullptr;
  return &record.Entries[record.MoveNr];
}
