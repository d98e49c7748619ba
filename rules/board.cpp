/*
 * Fills the direction steps, where entry 6 repeats entry 0 to close a circle, and counts the
 * board's spaces.
 */
#include "rules/position.h"

int xF[7];
int yF[7];

void InitData() {
  static const int steps[7][2] = {{1, 0}, {0, 1}, {-1, 1}, {-1, 0}, {0, -1}, {1, -1}, {1, 0}};
  for (int d = 0; d < 7; ++d) {
    xF[d] = steps[d][0];
    yF[d] = steps[d][1];
  }
}

int NumSpaces() {
  int n = 0;
  for (int y = 0; y < GlobCfg.BoardYDim; ++y)
    for (int x = 0; x < GlobCfg.BoardXDim; ++x) n += IsOnBoard(x, y);
  return n;
}
