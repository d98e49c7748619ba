#include "rules/life.h"

int TestOfLife(const Position& p, int x, int y) {
  Position copy = p;
  return TestOfLifeRecursion(copy, x, y);
}

int TestOfLifeRecursion(Position& p, int x, int y) {
  if (p.Board[x][y].LifeFlag == 1) return 1;
  p.Board[x][y].Height = 0;
  int result = 0;
  for (int d = 0; d < 6 && result == 0; ++d) {
    const int nx = x + xF[d];
    const int ny = y + yF[d];
    if (nx < 0 || nx >= GlobCfg.BoardXDim || ny < 0 || ny >= GlobCfg.BoardYDim) continue;
    if (p.Board[nx][ny].Height == 0) continue;
    result = TestOfLifeRecursion(p, nx, ny);
  }
  return result;
}

void KillDeathGroup(Position& p, int x, int y) {
  p.Board[x][y].Owner = EMPTY;
  p.Board[x][y].Height = 0;
  for (int d = 0; d < 6; ++d) {
    const int nx = x + xF[d];
    const int ny = y + yF[d];
    if (nx < 0 || nx >= GlobCfg.BoardXDim || ny < 0 || ny >= GlobCfg.BoardYDim) continue;
    if (p.Board[nx][ny].Owner == EMPTY) continue;
    KillDeathGroup(p, nx, ny);
  }
}

// The board is an intersection of half-planes, so every space on the line
// between two spaces of the board is itself on the board: no bounds test.
int CheckDirectConnection(const Position& p, const Move& m, int distance) {
  for (int i = 1; i < distance; ++i)
    if (p.Board[m.X + i * xF[m.Dir]][m.Y + i * yF[m.Dir]].Owner == EMPTY) return 0;
  return 1;
}
