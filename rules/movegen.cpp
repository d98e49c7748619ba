#include "rules/movegen.h"

#include "base/support.h"
#include "rules/life.h"

void DoSetupMove(const Position& prev, const Move& m, Position& next) {
  if (prev.SetupCount == 0) ErrorExit("DoSetupMove: Error: Position is done with setup!\n");
  if (prev.Board[m.X][m.Y].Owner != EMPTY)
    ErrorExit("DoSetupMove: Error: Setup move target is not empty!\n");
  next = prev;
  Cell& cell = next.Board[m.X][m.Y];
  cell.Height = 1;
  if (prev.SetupCount > 1) {
    cell.LifeFlag = 1;
    cell.Owner = LIFE;
    next.SetupCount = prev.SetupCount - 1;
  } else {
    cell.LifeFlag = 0;
    cell.Owner = prev.ActivePlayer;
  }
  next.ActivePlayer = 1 - prev.ActivePlayer;
  for (int y = 0; y < GlobCfg.BoardYDim; ++y)
    for (int x = 0; x < GlobCfg.BoardXDim; ++x)
      if (IsOnBoard(x, y) && next.Board[x][y].Owner == EMPTY) return;
  next.SetupCount = 0;
  next.ActivePlayer = WHITE;
}

void DoMove(const Position& prev, const Move& m, Position& next) {
  const Cell& source = prev.Board[m.X][m.Y];
  const int h = source.Height;
  const int life = source.LifeFlag;
  const int tx = m.X + h * xF[m.Dir];
  const int ty = m.Y + h * yF[m.Dir];

  // Step 1. The next position starts as a copy with the other side to move.
  next = prev;
  next.ActivePlayer = 1 - prev.ActivePlayer;
  next.Value = -prev.Value;

  // Step 2. Merge the stacks; the mover owns the result.
  Cell& target = next.Board[tx][ty];
  target.Height += h;
  target.LifeFlag |= life;
  target.Owner = source.Owner;
  next.Board[m.X][m.Y] = Cell{0, 0, EMPTY};

  // Step 3. One candidate per run of occupied neighbours around the
  // vacated source: the first space of the run in clockwise order.
  int occupied[7];
  for (int k = 0; k < 7; ++k) occupied[k] = IsOccupied(next, m.X + xF[k], m.Y + yF[k]);
  int candX[3], candY[3];
  int n = 0;
  for (int k = 1; k < 7; ++k) {
    if (!occupied[k - 1] && occupied[k]) {
      candX[n] = m.X + xF[k];
      candY[n] = m.Y + yF[k];
      ++n;
    }
  }

  // Step 4. A stack with a life stone left: every run may have lost it,
  // unless the jumped-over line still joins the single run to it.
  if (life == 1) {
    if (n <= 1 && CheckDirectConnection(next, m, h) == 1) return;
    for (int i = 0; i < n; ++i)
      if (TestOfLife(next, candX[i], candY[i]) == 0) KillDeathGroup(next, candX[i], candY[i]);
    return;
  }

  // Step 5. Without a life stone at least one run keeps life, so a single
  // run is safe and the last untested candidate must be alive. The one
  // farthest from the centre, the likeliest to be cut off, is tested first.
  if (n <= 1) return;
  int order[3] = {0, 1, 2};
  for (int i = 1; i < n; ++i) {
    order[i] = i;
    if (CenterDistance(candX[i], candY[i]) > CenterDistance(candX[order[0]], candY[order[0]])) {
      order[i] = order[0];
      order[0] = i;
    }
  }
  int dead = 0;
  for (int k = 0; k < n; ++k) {
    if (n - dead <= 1) break;
    const int c = order[k];
    if (TestOfLife(next, candX[c], candY[c]) == 0) {
      ++dead;
      KillDeathGroup(next, candX[c], candY[c]);
    }
  }
}

namespace {
// Visits the stack moves of the side to move in the fixed scan order.
template <typename Visit>
inline void ForEachStackMove(const Position& p, Visit visit) {
  const int xDim = GlobCfg.BoardXDim;
  const int yDim = GlobCfg.BoardYDim;
  for (int y = 0; y < yDim; ++y) {
    for (int x = 0; x < xDim; ++x) {
      const Cell& cell = p.Board[x][y];
      if (cell.Owner != p.ActivePlayer || IsFree(p, x, y) == 0) continue;
      const int h = cell.Height;
      for (int d = 0; d < 6; ++d)
        if (IsOccupied(p, x + h * xF[d], y + h * yF[d])) visit(x, y, d);
    }
  }
}
}  // namespace

int GetNumMoves(const Position& p) {
  int count = 0;
  if (p.SetupCount != 0) {
    for (int y = 0; y < GlobCfg.BoardYDim; ++y)
      for (int x = 0; x < GlobCfg.BoardXDim; ++x)
        if (IsOnBoard(x, y) && p.Board[x][y].Owner == EMPTY) ++count;
    return count;
  }
  ForEachStackMove(p, [&count](int, int, int) { ++count; });
  return count;
}

int GetPossibleMoves(const Position& p, Move* moves) {
  int count = 0;
  ForEachStackMove(p, [&](int x, int y, int d) {
    if (count < MAX_MOVES) {
      moves[count].X = x;
      moves[count].Y = y;
      moves[count].Dir = d;
    }
    ++count;
  });
  if (count > MAX_MOVES)
    ErrorExit(
        "GetPossibleMoves: Maximum number of moves exeeded (MoveCount=%i)! Memory may be "
        "corrupted!\n",
        count);
  return count;
}
