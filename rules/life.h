#pragma once

#include <cstdint>

#include "rules/board_tables.h"
#include "rules/position.h"

// A group is a largest set of stacks connected through neighbouring
// spaces, whatever their owners; it stays alive while one of its stacks
// holds a life stone.

// 1 when the search from (x, y) reaches a stack with a life stone. On an
// empty space it tells whether any group touching that space is alive.
int TestOfLife(const Position& p, int x, int y);
// Removes the stack on (x, y) and every stack connected to it.
void KillDeathGroup(Position& p, int x, int y);
// 1 when every space strictly between the source of m and the space
// distance steps away in m.Dir holds a stack.
int CheckDirectConnection(const Position& p, const Move& m, int distance);

// The same life test and removal on a flat cell index (see
// rules/board_tables.h), for move execution. The life test leaves p
// untouched: it keeps its visited marks apart instead of in a copy.
int TestOfLifeAtCell(const Position& p, int start);
// The same test on the board a stack move leaves before any removal, read
// from the board before it: the cell vacated holds no stack, nor do the
// cells removed[0] to removed[numRemoved - 1], groups found dead before, and
// the cell gainsLife, unless it is -1, holds a life stone. Nothing else
// differs, as the target of a move holds a stack before and after it. When
// the group of start is dead its cells are appended to removed and counted
// in numRemoved; a start in an earlier dead group is dead and adds nothing.
// start is not the vacated cell.
int TestOfLifeAfterRemovals(const Position& p, int start, int vacated, int gainsLife,
                            uint8_t* removed, int& numRemoved);
// Returns the number of stacks it removes and, when removed is not null,
// writes their flat indices there.
int KillDeathGroupAtCell(Position& p, int start, uint8_t* removed = nullptr);
// TestOfLifeAtCell followed, when it returns 0, by KillDeathGroupAtCell,
// in one walk: the stacks removed are counted in numRemoved and, when
// removed is not null, listed from removed[numRemoved] on, in another
// order. LifeFlag stays, as there. t must be the tables of p's board.
int RemoveGroupIfDead(const BoardTables& t, Position& p, int start, uint8_t* removed,
                      int& numRemoved);

// TestOfLifeAfterRemovals with no removals before and no stone gaining
// life, on a board of one byte per flat index: bit 0 a stack, bit 1 a life
// stone, 0 on off-board cells (a context's compact board). A group found
// dead is listed from group[size] on, and size grows by its stacks.
int TestOfLifeOnBits(const BoardTables& t, const uint8_t* bits, int start, int vacated,
                     uint8_t* group, int& size);
// TestOfLifeOnBits over marks the caller keeps, reaching the same cells in
// another order: every cell reached is marked with stamp, and one marked
// so already is not entered, so the marks tell afterwards which cells the
// walk reached. The cells are listed as they are reached and expanded in
// that order, so the list serves as the queue.
inline int TestOfLifeOnStamps(const BoardTables& t, const uint8_t* bits, int start, int vacated,
                              uint32_t* marks, uint32_t stamp, uint8_t* group, int& size) {
  if ((bits[start] & 2u) != 0) return 1;
  marks[start] = stamp;
  marks[vacated] = stamp;
  uint8_t* out = group + size;
  int n = 0;
  out[n++] = static_cast<uint8_t>(start);
  for (int k = 0; k < n; ++k) {
    const uint8_t* around = t.NeighbourOrSelf[out[k]];
    for (int d = 0; d < 6; ++d) {
      const int j = around[d];
      const unsigned b = bits[j];
      if ((b & 1u) == 0 || marks[j] == stamp) continue;
      if ((b & 2u) != 0) return 1;
      marks[j] = stamp;
      out[n++] = static_cast<uint8_t>(j);
    }
  }
  size += n;
  return 0;
}
// The same walk led by the masks of the neighbours that hold a stack, bit
// d for direction d (none off the board), which also stand for bit 0 of
// bits: only the stacks around a cell are looked at.
inline int TestOfLifeOnMasks(const BoardTables& t, const uint8_t* bits, const uint8_t* neighbours,
                             int start, int vacated, uint32_t* marks, uint32_t stamp,
                             uint8_t* group, int& size) {
  if ((bits[start] & 2u) != 0) return 1;
  marks[start] = stamp;
  marks[vacated] = stamp;
  uint8_t* out = group + size;
  uint8_t* end = out;
  *end++ = static_cast<uint8_t>(start);
  for (const uint8_t* next = out; next != end; ++next) {
    const unsigned i = *next;
    const uint8_t* step = t.NeighbourOrSelf[i];
    for (unsigned around = neighbours[i]; around != 0; around &= around - 1) {
      const unsigned j = step[static_cast<unsigned>(__builtin_ctz(around))];
      if (marks[j] == stamp) continue;
      if ((bits[j] & 2u) != 0) return 1;
      marks[j] = stamp;
      *end++ = static_cast<uint8_t>(j);
    }
  }
  size += static_cast<int>(end - out);
  return 0;
}
