/*
 * Fills the direction tables, all zero until InitData runs, and counts a board's spaces cell by
 * cell.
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

int NumSpaces(int xDim, int yDim) {
  int n = 0;
  for (int y = 0; y < yDim; ++y)
    for (int x = 0; x < xDim; ++x) n += IsOnBoard(x, y, xDim, yDim);
  return n;
}
