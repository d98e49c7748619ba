#pragma once

#include <cstdint>

#include "base/settings.h"

// Owner codes; the first two double as player codes, and 1 - p is the
// other player.
constexpr int WHITE = 0;
constexpr int BLACK = 1;
constexpr int LIFE = 2;
constexpr int EMPTY = 3;

// Move types.
constexpr int SETUP_MOVE = 0;
constexpr int NORMAL_MOVE = 1;
constexpr int PASS_MOVE = 2;

// The board is a parallelogram whose rows each lie half a space right of the
// row above; cutting the two corners gives the hexagon. c = (BoardYDim-1)/2
// on the largest board is 4, so it has 15 * 9 - 4 * 5 spaces.
constexpr int MAX_CELLS = MAX_X_DIM * MAX_Y_DIM;
constexpr int MAX_SPACES = MAX_CELLS - ((MAX_Y_DIM - 1) / 2) * ((MAX_Y_DIM - 1) / 2 + 1);

// A stack has at most six directions to move in, so no position can have
// more than six moves per cell of the array.
constexpr int MAX_MOVES = 6 * MAX_CELLS;

// One space. Off-board cells and empty spaces hold Height 0, LifeFlag 0 and
// Owner EMPTY; the rules rely on that.
struct Cell {
  int32_t Height;
  int32_t LifeFlag;
  int32_t Owner;
};

// The whole state of a game at one moment; a flat value, always copied
// whole. It carries the dimensions of its board, so that the rules need no
// setting and boards of different shapes can be worked on side by side.
// Board is indexed [X][Y]; only X < XDim, Y < YDim count.
struct Position {
  Cell Board[MAX_X_DIM][MAX_Y_DIM];
  int32_t ActivePlayer;
  double Value;        // seen from the side to move
  int32_t ExactFlag;   // Value is an exact game result
  int32_t EndFlag;     // the evaluation found that neither side can move
  int32_t SetupCount;  // 0 after setup; else 1 + life stones still to place
  // Short, so that they fill the padding after SetupCount and the record
  // does not grow.
  int16_t XDim;  // columns, 1 to MAX_X_DIM
  int16_t YDim;  // rows, 1 to MAX_Y_DIM
};

// A normal move does not store its distance: it is always the Height of the
// moving stack in the position before the move.
struct Move {
  int32_t Type;
  int32_t X;
  int32_t Y;
  int32_t Dir;
};

// Steps of the six directions, clockwise as printed from "right"; entry 6
// repeats entry 0 so that a walk over seven entries meets every adjacent
// pair of directions. DIR_X and DIR_Y are the steps as constants, for the
// inner loops; InitData copies them into the global tables xF and yF.
constexpr int DIR_X[7] = {1, 0, -1, -1, 0, 1, 1};
constexpr int DIR_Y[7] = {0, 1, 1, 0, -1, -1, 0};
extern int xF[7];
extern int yF[7];

void InitData();

// The shape rule: on the array of xDim by yDim cells and outside both cut
// corners.
inline int IsOnBoard(int x, int y, int xDim, int yDim) {
  const int c = (yDim - 1) / 2;
  if (x < 0 || x >= xDim) return 0;
  if (y < 0 || y >= yDim) return 0;
  if (x + y < c) return 0;
  if ((xDim - 1 - x) + (yDim - 1 - y) < c) return 0;
  return 1;
}
// The same on the board of p.
inline int IsOnBoard(const Position& p, int x, int y) { return IsOnBoard(x, y, p.XDim, p.YDim); }

// Off-board cells inside the array hold EMPTY, so no shape test is needed.
inline int IsOccupied(const Position& p, int x, int y) {
  if (x < 0 || x >= p.XDim || y < 0 || y >= p.YDim) return 0;
  return p.Board[x][y].Owner != EMPTY ? 1 : 0;
}

// A stack is free when one of its six neighbours holds no stack or lies off
// the board. Spaces on the outer rows and columns of the array always have
// a neighbour outside it.
inline int IsFree(const Position& p, int x, int y) {
  if (y == 0 || y == p.YDim - 1 || x == 0 || x == p.XDim - 1) return 1;
  for (int d = 0; d < 6; ++d)
    if (p.Board[x + DIR_X[d]][y + DIR_Y[d]].Height == 0) return 1;
  return 0;
}

// Column distance plus row distance from the centre cell of a board of
// xDim by yDim; not hex steps.
inline int CenterDistance(int x, int y, int xDim, int yDim) {
  int dx = xDim / 2 - x;
  int dy = yDim / 2 - y;
  return (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy);
}

// Number of spaces of a board of xDim by yDim.
int NumSpaces(int xDim, int yDim);
inline int NumSpaces(const Position& p) { return NumSpaces(p.XDim, p.YDim); }

// Notation: column letter 'A' + X, row number YDim - Y.
inline char ColumnLetter(int x) { return static_cast<char>('A' + x); }
inline int RowNumber(int y, int yDim) { return yDim - y; }

// Target of a stack move from (x, y): Height steps in direction dir.
inline int TargetX(const Position& p, const Move& m) {
  return m.X + p.Board[m.X][m.Y].Height * xF[m.Dir];
}
inline int TargetY(const Position& p, const Move& m) {
  return m.Y + p.Board[m.X][m.Y].Height * yF[m.Dir];
}
