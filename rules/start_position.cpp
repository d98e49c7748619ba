#include "rules/start_position.h"

#include <climits>
#include <cstring>

#include "base/support.h"

namespace {
// Cells outside the configured dimensions are cleared too, so that whole
// positions compare equal whenever the game state does.
void ClearPosition(Position& p, const BoardShape& shape) {
  std::memset(&p, 0, sizeof p);
  for (auto& column : p.Board)
    for (Cell& cell : column) cell = Cell{0, 0, EMPTY};
  p.ActivePlayer = WHITE;
  p.Value = 0.0;
  p.XDim = static_cast<int16_t>(shape.XDim);
  p.YDim = static_cast<int16_t>(shape.YDim);
}
}  // namespace

void GenerateEmptyStartPosition(Position& p, const BoardShape& shape) {
  ClearPosition(p, shape);
  // Saturates, since a count near the int limit leaves no room for the +1;
  // any count above the number of spaces plays the same.
  p.SetupCount = shape.LifeStones < INT_MAX ? shape.LifeStones + 1 : INT_MAX;
}

void GenerateRandomStartPosition(Position& p, const BoardShape& shape) {
  const int n = NumSpaces(shape.XDim, shape.YDim);
  const int life = Min(shape.LifeStones, n);
  int white, black;
  if (GlobCfg.NumWhiteStones < 0) {
    white = black = (n - life) / 2;
    // The odd stone goes to the side that places the first coloured stone.
    if ((n - life) % 2 == 1) {
      if (life % 2 == 0)
        ++white;
      else
        ++black;
    }
  } else {
    white = Min(GlobCfg.NumWhiteStones, n - life);
    black = n - white - life;
  }
  ClearPosition(p, shape);
  p.SetupCount = 0;
  int remaining[3] = {white, black, life};
  int total = n;
  // Column by column, unlike every other scan of the board.
  for (int x = 0; x < shape.XDim; ++x) {
    for (int y = 0; y < shape.YDim; ++y) {
      if (!IsOnBoard(p, x, y)) continue;
      int r = RandomInt(total);
      int kind = 0;
      while (kind < 3 && r >= remaining[kind]) {
        r -= remaining[kind];
        ++kind;
      }
      if (kind == 3) ErrorExit("GenerateRandomStartPosition: Error: Illegal state reached!\n");
      --total;
      --remaining[kind];
      p.Board[x][y] = Cell{1, kind == LIFE ? 1 : 0, kind};
    }
  }
}
