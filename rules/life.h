#pragma once

#include <cstdint>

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

// TestOfLifeAfterRemovals with no removals before and no stone gaining
// life, on a board of one byte per flat index: bit 0 a stack, bit 1 a life
// stone, 0 on off-board cells (a context's compact board). A group found
// dead is listed from group[size] on, and size grows by its stacks.
int TestOfLifeOnBits(const uint8_t* bits, int start, int vacated, uint8_t* group, int& size);
