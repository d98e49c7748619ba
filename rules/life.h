#pragma once

#include <cstdint>

#include "rules/board_tables.h"
#include "rules/position.h"

// A group is a largest set of stacks connected through neighbouring
// spaces, whatever their owners; it stays alive while one of its stacks
// holds a life stone.
//
// Every life test and removal goes through one walk, WalkGroup, over one
// of three readings of a board: its cells, one byte per cell, or one byte
// per cell led by the masks of the neighbours that hold a stack.

// 1 when the search from (x, y) reaches a stack with a life stone. On an
// empty space it tells whether any group touching that space is alive.
int TestOfLife(const Position& p, int x, int y);
// Removes the stack on (x, y) and every stack connected to it.
void KillDeathGroup(Position& p, int x, int y);
// 1 when every space strictly between the source of m and the space
// distance steps away in m.Dir holds a stack.
int CheckDirectConnection(const Position& p, const Move& m, int distance);

// TestOfLife on a flat cell index (see rules/board_tables.h) followed,
// when it finds no life, by the removal of the group, in one walk: the
// stacks removed are counted in numRemoved and, when removed is not null,
// listed from removed[numRemoved] on. LifeFlag stays: a group that failed
// the life test holds none. t must be the tables of p's board.
int RemoveGroupIfDead(const BoardTables& t, Position& p, int start, uint8_t* removed,
                      int& numRemoved);

// The walk: breadth first from start over the stacks joined to it, the
// cells reached listed as they are reached and expanded in that order, so
// the list serves as the queue. A cell is entered once: it is marked with
// stamp when it is reached, and one marked so before the walk (a vacated
// source) is never entered, so the marks tell afterwards which cells the
// walk reached. Returns 1 at the first life stone, the start's own
// included; otherwise 0, with the whole group, start first, in
// out[0] to out[n - 1]. start itself need not hold a stack.
//
// A board reading gives HoldsLife(i) and calls enter(j) for the
// neighbours j of cell i that hold a stack and are not marked with stamp,
// in whichever order of the two tests is cheaper on that reading, stopping
// with 1 when enter returns 1.
template <typename Board>
inline int WalkGroup(const Board& board, unsigned start, uint32_t* marks, uint32_t stamp,
                     uint8_t* out, int& n) {
  n = 0;
  if (board.HoldsLife(start) != 0) return 1;
  marks[start] = stamp;
  uint8_t* end = out;
  *end++ = static_cast<uint8_t>(start);
  for (const uint8_t* next = out; next != end; ++next) {
    const int life = board.VisitStacksAround(*next, marks, stamp, [&](unsigned j) {
      if (board.HoldsLife(j) != 0) return 1;
      marks[j] = stamp;
      *end++ = static_cast<uint8_t>(j);
      return 0;
    });
    if (life != 0) return 1;
  }
  n = static_cast<int>(end - out);
  return 0;
}

// The board read from a position's cells. Without SeesLife no life stone
// counts, so the walk lists the whole group.
template <bool SeesLife>
struct CellsReading {
  const BoardTables& T;
  const Cell* Cells;
  int HoldsLife(unsigned i) const { return SeesLife && Cells[i].LifeFlag == 1 ? 1 : 0; }
  template <typename Enter>
  int VisitStacksAround(unsigned i, const uint32_t* marks, uint32_t stamp, Enter enter) const {
    // A neighbour outside the rectangle reads i itself, which is marked.
    const uint8_t* around = T.NeighbourOrSelf[i];
    for (int d = 0; d < 6; ++d) {
      const unsigned j = around[d];
      if (marks[j] == stamp || Cells[j].Height == 0) continue;
      if (enter(j) == 1) return 1;
    }
    return 0;
  }
};

// The board in one byte per flat index: bit 0 a stack, bit 1 a life
// stone, 0 on off-board cells (a context's compact board).
struct BitsReading {
  const BoardTables& T;
  const uint8_t* Bits;
  int HoldsLife(unsigned i) const { return (Bits[i] & 2u) != 0 ? 1 : 0; }
  template <typename Enter>
  int VisitStacksAround(unsigned i, const uint32_t* marks, uint32_t stamp, Enter enter) const {
    const uint8_t* around = T.NeighbourOrSelf[i];
    for (int d = 0; d < 6; ++d) {
      const unsigned j = around[d];
      if ((Bits[j] & 1u) == 0 || marks[j] == stamp) continue;
      if (enter(j) == 1) return 1;
    }
    return 0;
  }
};

// The same led by the masks of the neighbours that hold a stack, bit d
// for direction d (none off the board), which also stand for bit 0 of
// Bits: only the stacks around a cell are looked at.
struct MasksReading {
  const BoardTables& T;
  const uint8_t* Bits;
  const uint8_t* Neighbours;
  int HoldsLife(unsigned i) const { return (Bits[i] & 2u) != 0 ? 1 : 0; }
  template <typename Enter>
  int VisitStacksAround(unsigned i, const uint32_t* marks, uint32_t stamp, Enter enter) const {
    const uint8_t* step = T.NeighbourOrSelf[i];
    for (unsigned around = Neighbours[i]; around != 0; around &= around - 1) {
      const unsigned j = step[static_cast<unsigned>(__builtin_ctz(around))];
      if (marks[j] == stamp) continue;
      if (enter(j) == 1) return 1;
    }
    return 0;
  }
};

// The life test on the board a stack move leaves before any removal, read
// from the board before it: the walk from start with the vacated source
// marked. A group found dead is listed from group[size] on, and size grows
// by its stacks.
template <typename Board>
inline int TestOfLifeLeaving(const Board& board, int start, int vacated, uint32_t* marks,
                             uint32_t stamp, uint8_t* group, int& size) {
  marks[vacated] = stamp;
  int n;
  const int alive = WalkGroup(board, static_cast<unsigned>(start), marks, stamp, group + size, n);
  size += n;
  return alive;
}
// The same on the three readings of the board before the move.
inline int TestOfLifeOnCells(const BoardTables& t, const Position& prev, int start, int vacated,
                             uint32_t* marks, uint32_t stamp, uint8_t* group, int& size) {
  return TestOfLifeLeaving(CellsReading<true>{t, FlatCells(prev)}, start, vacated, marks, stamp,
                           group, size);
}
inline int TestOfLifeOnStamps(const BoardTables& t, const uint8_t* bits, int start, int vacated,
                              uint32_t* marks, uint32_t stamp, uint8_t* group, int& size) {
  return TestOfLifeLeaving(BitsReading{t, bits}, start, vacated, marks, stamp, group, size);
}
inline int TestOfLifeOnMasks(const BoardTables& t, const uint8_t* bits, const uint8_t* neighbours,
                             int start, int vacated, uint32_t* marks, uint32_t stamp,
                             uint8_t* group, int& size) {
  return TestOfLifeLeaving(MasksReading{t, bits, neighbours}, start, vacated, marks, stamp, group,
                           size);
}
