/*
 * Turns displayed cells back into a rules position, lists the moves it allows and finds the
 * half-move that joins two positions. A position with a nonzero SetupCount takes placements, while
 * any other takes generator moves or a pass, and both the listing and the identification branch on
 * this. Stack moves are identified by playing each candidate on a copy and comparing boards, after
 * which the stones lost to removals are counted. Nothing is kept between calls.
 */
#include "display/rules_view.h"

#include <cstdio>

#include "rules/movegen.h"
#include "rules/notation.h"

namespace {
int SameBoard(const Position& a, const Position& b) {
  for (int x = 0; x < a.XDim; ++x) {
    for (int y = 0; y < a.YDim; ++y) {
      const Cell& p = a.Board[x][y];
      const Cell& q = b.Board[x][y];
      if (p.Height != q.Height || p.Owner != q.Owner || p.LifeFlag != q.LifeFlag) return 0;
    }
  }
  return 1;
}

// The cell that differs between the two boards when exactly one does.
int SingleChangedCell(const Position& a, const Position& b, int& cx, int& cy) {
  int count = 0;
  for (int x = 0; x < a.XDim; ++x) {
    for (int y = 0; y < a.YDim; ++y) {
      const Cell& p = a.Board[x][y];
      const Cell& q = b.Board[x][y];
      if (p.Height == q.Height && p.Owner == q.Owner && p.LifeFlag == q.LifeFlag) continue;
      cx = x;
      cy = y;
      ++count;
    }
  }
  // With several differences cx and cy hold the last one found, and with none they are untouched,
  // so they mean something only when this returns 1.
  return count == 1;
}

// The stones of each side that the move's removals took: the board after
// the merge, before the removals, against the board after the move.
void CountRemovals(const Position& prev, const Move& m, const Position& next, HalfMove& out) {
  // The merge is redone by hand because the position after the move already lacks the removed
  // stacks. A stack of 2 moved onto one of 3 gives 5 on the target, and the emptied source is then
  // not mistaken for a removal.
  Position merged = prev;
  const Cell& from = prev.Board[m.X][m.Y];
  const int tx = TargetX(prev, m), ty = TargetY(prev, m);
  Cell& to = merged.Board[tx][ty];
  to.Height += from.Height;
  to.Owner = from.Owner;
  to.LifeFlag |= from.LifeFlag;
  merged.Board[m.X][m.Y] = Cell{0, 0, EMPTY};
  for (int x = 0; x < prev.XDim; ++x) {
    for (int y = 0; y < prev.YDim; ++y) {
      const Cell& before = merged.Board[x][y];
      // Occupied after the merge but empty after the move means cut off. The whole height counts
      // for the stack's owner: a white stack of 3 adds 1 to RemovedCount and 3 to RemovedWhite.
      if (before.Owner == EMPTY || next.Board[x][y].Owner != EMPTY) continue;
      ++out.RemovedCount;
      if (before.Owner == WHITE) out.RemovedWhite += before.Height;
      if (before.Owner == BLACK) out.RemovedBlack += before.Height;
    }
  }
}
}  // namespace

void RebuildPosition(const DisplayBoard& board, int xDim, int yDim, int activePlayer, int setupFlag,
                     Position& p) {
  p = Position{};
  p.XDim = static_cast<int16_t>(xDim);
  p.YDim = static_cast<int16_t>(yDim);
  // The loops cover the full array, not just the board, so that cells outside it get the EMPTY
  // owner too. The dimensions must be set before this, since IsOnBoard works from p.
  for (int x = 0; x < MAX_X_DIM; ++x) {
    for (int y = 0; y < MAX_Y_DIM; ++y) {
      Cell& cell = p.Board[x][y];
      cell = Cell{0, 0, EMPTY};
      if (!IsOnBoard(p, x, y)) continue;
      const DisplayCell& shown = board.Cells[x][y];
      if (shown.Owner == EMPTY || shown.Height <= 0) continue;
      cell = Cell{shown.Height, shown.LifeFlag, shown.Owner};
    }
  }
  p.ActivePlayer = activePlayer == BLACK ? BLACK : WHITE;
  p.SetupCount = setupFlag ? 1 : 0;
}

int CountStacks(const Position& p) {
  int count = 0;
  for (int x = 0; x < p.XDim; ++x) {
    for (int y = 0; y < p.YDim; ++y) count += IsOccupied(p, x, y);
  }
  return count;
}

int BoardIsFull(const Position& p) { return CountStacks(p) == NumSpaces(p); }

// The caller's array needs room for MAX_PLAYABLE entries, as nothing here checks its size.
int ListPlayableMoves(const Position& p, PlayableMove* moves) {
  int count = 0;
  if (p.SetupCount != 0) {
    for (int y = 0; y < p.YDim; ++y) {
      for (int x = 0; x < p.XDim; ++x) {
        if (IsOnBoard(p, x, y) && !IsOccupied(p, x, y)) moves[count++] = PlayableMove{-1, -1, x, y};
      }
    }
    return count;
  }
  Move generated[MAX_MOVES];
  const int n = GetPossibleMoves(p, generated);
  for (int i = 0; i < n; ++i) {
    const Move& m = generated[i];
    moves[count++] = PlayableMove{m.X, m.Y, TargetX(p, m), TargetY(p, m)};
  }
  return count;
}

void PlayableMoveText(const PlayableMove& m, int yDim, char* out) {
  std::string text;
  // The target is tested first because a pass has -1 at both ends and would otherwise be taken for
  // a placement.
  if (m.ToX < 0) {
    text = PASS_TEXT;
  } else if (m.FromX < 0) {
    text = SquareText(m.ToX, m.ToY, yDim);
  } else {
    text = SquareText(m.FromX, m.FromY, yDim) + "-" + SquareText(m.ToX, m.ToY, yDim);
  }
  std::snprintf(out, 8, "%s", text.c_str());
}

int IdentifyHalfMove(const Position& prev, const Position& next, const DisplayMove& hint,
                     HalfMove& out) {
  // The result is reset before anything is tested, so a return of 0 leaves no move and zero counts
  // behind.
  out = HalfMove{{-1, -1, -1, -1}, 0, 0, 0, 0};
  if (prev.SetupCount != 0) {
    int x = 0, y = 0;
    if (!SingleChangedCell(prev, next, x, y) || prev.Board[x][y].Owner != EMPTY ||
        next.Board[x][y].Height != 1) {
      return 0;
    }
    out.Move = PlayableMove{-1, -1, x, y};
    return 1;
  }
  if (SameBoard(prev, next)) {
    // A pass: only the side that cannot move passes.
    if (GetNumMoves(prev) != 0 || next.ActivePlayer == prev.ActivePlayer) return 0;
    out.PassFlag = 1;
    return 1;
  }
  Move generated[MAX_MOVES];
  const int n = GetPossibleMoves(prev, generated);
  int found = -1;
  // Candidates that do not produce next's board are skipped before the hint is looked at, so an
  // outdated hint cannot choose a wrong move. If candidates 4 and 9 both match, 4 is kept unless
  // the hint names 9.
  for (int i = 0; i < n; ++i) {
    Position after;
    DoMove(prev, generated[i], after);
    if (!SameBoard(after, next)) continue;
    const Move& m = generated[i];
    const int hinted = hint.FromX == m.X && hint.FromY == m.Y && hint.ToX == TargetX(prev, m) &&
                       hint.ToY == TargetY(prev, m);
    if (found < 0 || hinted) found = i;
    if (hinted) break;
  }
  if (found < 0) return 0;
  const Move& m = generated[found];
  // The loop's last replay may have been of another candidate, so the chosen move is played again
  // for the removal count.
  Position after;
  DoMove(prev, m, after);
  out.Move = PlayableMove{m.X, m.Y, TargetX(prev, m), TargetY(prev, m)};
  CountRemovals(prev, m, after, out);
  return 1;
}
