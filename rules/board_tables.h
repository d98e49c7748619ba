#pragma once

// Tables of one board shape for the hot paths: move generation, move
// execution, the life test, the end test and the evaluation. They depend
// only on the dimensions, are built once per shape on first use and never
// change afterwards, so threads share them and the inner loops need neither
// bounds arithmetic nor a setting. They rely on the cell invariants: a cell
// holds a stack exactly when its Owner is not EMPTY, and off-board cells
// inside the rectangle hold none.
//
// Cells are addressed by flat index: Board[X][Y] is cell X * MAX_Y_DIM + Y
// of the board array read as one row of MAX_CELLS cells. A step in
// direction d adds Offset[d] to the index as long as it stays inside the
// rectangle of the board's dimensions.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "rules/position.h"

constexpr int FlatIndex(int x, int y) { return x * MAX_Y_DIM + y; }

// The longest straight line inside the largest rectangle has this many
// steps; any higher stack leaves the rectangle in every direction.
constexpr int MAX_STEP = (MAX_X_DIM > MAX_Y_DIM ? MAX_X_DIM : MAX_Y_DIM) - 1;
// Landing rows: heights 0 to MAX_STEP, and one shared row for all higher
// stacks, which land nowhere.
constexpr int LANDING_ROWS = MAX_STEP + 2;
// The landing index of a step that leaves the board: one past the last
// cell, so that arrays of MAX_CELLS + 1 entries can keep an empty entry
// there. Off-board cells inside the rectangle always hold no stack, so they
// are treated like the cells outside it.
constexpr int OFF_BOARD = MAX_CELLS;

static_assert(MAX_CELLS < 255, "landing indices are stored in bytes");

// A cell can be reached from at most MAX_STEP spaces in each of the six
// directions.
constexpr int MAX_RAY_ENTRIES = MAX_CELLS * 6 * MAX_STEP;

struct BoardTables {
  // The dimensions the tables describe, clipped to the array.
  int XDim;
  int YDim;

  // The spaces of the hexagon in scan order: rows from the top, each row
  // from the left.
  int NumSpaces;
  uint8_t Spaces[MAX_CELLS];

  // The hexagon is convex, so the spaces of column x are the rows
  // SpaceRowBegin[x] to SpaceRowEnd[x] - 1; columns from 0 to NumColumns - 1.
  int NumColumns;
  uint8_t SpaceRowBegin[MAX_X_DIM];
  uint8_t SpaceRowEnd[MAX_X_DIM];

  // Coordinates of each flat index.
  uint8_t CellX[MAX_CELLS];
  uint8_t CellY[MAX_CELLS];

  // 1 on the outer rows and columns of the rectangle, where IsFree is 1
  // without looking at the neighbours.
  uint8_t BorderFlag[MAX_CELLS];

  // CenterDistance of each flat index.
  uint16_t CenterDist[MAX_CELLS];

  // Bit k is set when the neighbour in direction entry k (0 to 6, entry 6
  // repeating 0) lies inside the rectangle.
  uint8_t NeighbourMask[MAX_CELLS];
  // NeighbourOrSelf[i][k]: the flat index of that neighbour when it lies
  // inside the rectangle, else i itself; entry 7 is i. A walk around a
  // cell that has just emptied reads only cells of the board this way, and
  // needs no test per direction.
  uint8_t NeighbourOrSelf[MAX_CELLS][8];

  // Landing[i][h][d]: flat index of the space h steps from cell i in
  // direction d, or OFF_BOARD when that is not a space of the board. Row 1
  // holds the six neighbours; row LANDING_ROWS - 1 serves every height
  // above MAX_STEP.
  uint8_t Landing[MAX_CELLS][LANDING_ROWS][6];

  // The spaces a stack must stand on to land on cell i, with the height it
  // needs: Ray[RayBegin[i]] to Ray[RayBegin[i + 1] - 1], each entry {flat
  // index, height}, by growing height and for one height over the
  // directions 0 to 5, so a walk can stop at the highest stack there is. A
  // cell that is not a space has none.
  uint16_t RayBegin[MAX_CELLS + 1];
  uint8_t Ray[MAX_RAY_ENTRIES][2];
  // RayEnd[i][h]: the end of the entries of cell i with heights up to h;
  // RayEnd[i][0] is RayBegin[i].
  uint16_t RayEnd[MAX_CELLS][MAX_STEP + 1];

  // The same starts as bit sets over the spaces, bit k of the pair of
  // words standing for Spaces[k]: RingBits[i][h] holds the spaces h steps
  // from cell i, which a stack of height h must stand on to land there;
  // row MAX_STEP + 1 is empty, so that rows can be read in pairs.
  // SpaceIndex is the k of each space, SPACE_INDEX_NONE elsewhere.
  uint8_t SpaceIndex[MAX_CELLS];
  alignas(16) uint64_t RingBits[MAX_CELLS][MAX_STEP + 2][2];
  // The farthest ring of each cell that holds a space, 0 for none: a stack
  // higher than that lands there from nowhere.
  uint8_t RingTop[MAX_CELLS];
};

static_assert(MAX_SPACES <= 128, "a bit set of the spaces fits in two words");
constexpr uint8_t SPACE_INDEX_NONE = 255;

// Index offsets of the seven direction entries in the flat layout.
constexpr int FLAT_OFFSET[7] = {DIR_X[0] * MAX_Y_DIM + DIR_Y[0], DIR_X[1] * MAX_Y_DIM + DIR_Y[1],
                                DIR_X[2] * MAX_Y_DIM + DIR_Y[2], DIR_X[3] * MAX_Y_DIM + DIR_Y[3],
                                DIR_X[4] * MAX_Y_DIM + DIR_Y[4], DIR_X[5] * MAX_Y_DIM + DIR_Y[5],
                                DIR_X[6] * MAX_Y_DIM + DIR_Y[6]};

// Fills t for a board of xDim by yDim. Dimensions outside the array are
// clipped to it.
void BuildBoardTables(BoardTables& t, int xDim, int yDim);

// The tables of every shape built so far, by ShapeSlot; a slot is written
// once, when its tables are complete, and never again.
constexpr int NUM_SHAPE_SLOTS = (MAX_X_DIM + 1) * (MAX_Y_DIM + 1);
constexpr int ShapeSlot(int xDim, int yDim) { return xDim * (MAX_Y_DIM + 1) + yDim; }
extern std::atomic<const BoardTables*> BuiltBoardTables[NUM_SHAPE_SLOTS];

// BoardTablesFor when the tables are not built yet, or the dimensions lie
// outside the array: builds them, once per shape whichever threads ask.
const BoardTables& BuildBoardTablesOnce(int xDim, int yDim);

// The tables of a board of xDim by yDim.
inline const BoardTables& BoardTablesFor(int xDim, int yDim) {
  const unsigned x = static_cast<unsigned>(xDim);
  const unsigned y = static_cast<unsigned>(yDim);
  if (x <= MAX_X_DIM && y <= MAX_Y_DIM) {
    const BoardTables* t = BuiltBoardTables[ShapeSlot(xDim, yDim)].load(std::memory_order_acquire);
    if (t != nullptr) return *t;
  }
  return BuildBoardTablesOnce(xDim, yDim);
}

// The tables of the board of p.
inline const BoardTables& TablesOf(const Position& p) { return BoardTablesFor(p.XDim, p.YDim); }

// The landing row of a stack of height h; every height above MAX_STEP, and
// a corrupt negative one, shares the row that lands nowhere.
inline const uint8_t* LandingRow(const BoardTables& t, int i, int h) {
  const unsigned row =
      static_cast<unsigned>(h) < LANDING_ROWS - 1 ? static_cast<unsigned>(h) : LANDING_ROWS - 1;
  return t.Landing[i][row];
}

// The end of the ray entries of cell i for stacks no higher than maxHeight.
inline int RayEndFor(const BoardTables& t, int i, int maxHeight) {
  return t.RayEnd[i][maxHeight < 0 ? 0 : maxHeight > MAX_STEP ? MAX_STEP : maxHeight];
}

// The board as one row of cells, indexed by FlatIndex.
inline const Cell* FlatCells(const Position& p) { return &p.Board[0][0]; }
inline Cell* FlatCells(Position& p) { return &p.Board[0][0]; }

// Marks over the cells: a cell is marked in the current pass when its mark
// equals the stamp, so raising the stamp clears every mark at once. After
// 2^32 raises the marks are cleared for real.
inline void RaiseStamp(uint32_t& stamp, uint32_t* marks, size_t size) {
  if (++stamp == 0) {
    std::memset(marks, 0, size);
    stamp = 1;
  }
}

// The same for count passes at once, stamps stamp to stamp + count - 1:
// a mark of an earlier raise differs from all of them.
inline void RaiseStamps(uint32_t& stamp, uint32_t* marks, size_t size, uint32_t count) {
  if (stamp > UINT32_MAX - 2 * count) {
    std::memset(marks, 0, size);
    stamp = 1;
  } else {
    stamp += count;
  }
}

// IsFree on a flat index: a stack on the outer rows and columns of the
// rectangle is free at once; inside, all six neighbours lie in the
// rectangle and one of them must hold no stack (Height 0, as off-board
// cells have).
inline int StackIsFree(const BoardTables& t, const Cell* cells, int i) {
  if (t.BorderFlag[i] != 0) return 1;
  for (int d = 0; d < 6; ++d)
    if (cells[i + FLAT_OFFSET[d]].Height == 0) return 1;
  return 0;
}
