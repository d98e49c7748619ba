/*
 * Fills xF and yF, which hold zeros until InitData runs, and counts the board's spaces.
 */
#include "rules/position.h"

int xF[7];
int yF[7];

void InitData() {
  for (int d = 0; d < 7; ++d) {
    xF[d] = DIR_X[d];
    yF[d] = DIR_Y[d];
  }
}

int NumSpaces() {
  int n = 0;
  for (int y = 0; y < GlobCfg.BoardYDim; ++y)
    for (int x = 0; x < GlobCfg.BoardXDim; ++x) n += IsOnBoard(x, y);
  return n;
}
