#include "rules/end_of_game.h"

int IsEndPosition(const Position& p) {
  if (p.SetupCount != 0) return 0;
  for (int y = 0; y < GlobCfg.BoardYDim; ++y) {
    for (int x = 0; x < GlobCfg.BoardXDim; ++x) {
      const Cell& cell = p.Board[x][y];
      if ((cell.Owner != WHITE && cell.Owner != BLACK) || IsFree(p, x, y) == 0) continue;
      for (int d = 0; d < 6; ++d)
        if (IsOccupied(p, x + cell.Height * xF[d], y + cell.Height * yF[d])) return 0;
    }
  }
  return 1;
}

int GetScore(const Position& p, int& white, int& black) {
  white = 0;
  black = 0;
  for (int y = 0; y < GlobCfg.BoardYDim; ++y) {
    for (int x = 0; x < GlobCfg.BoardXDim; ++x) {
      if (!IsOnBoard(x, y)) continue;
      const Cell& cell = p.Board[x][y];
      if (cell.Owner == WHITE) white += cell.Height;
      if (cell.Owner == BLACK) black += cell.Height;
    }
  }
  return IsEndPosition(p) == 0 ? 1 : 0;
}
