#include "rules/life.h"

#include <cstdint>

#include "rules/board_tables.h"

namespace {
// Visited marks of the life test: a cell is visited in the current walk
// when its mark equals VisitStamp, so raising the stamp clears every mark
// at once. One set per thread, so that threads test boards side by side.
thread_local uint32_t VisitMark[MAX_CELLS];
thread_local uint32_t VisitStamp = 0;

// Cells reached but not yet expanded. A cell is marked when it enters, so
// it enters at most once per walk.
thread_local uint8_t PendingCells[MAX_CELLS];
}  // namespace

int TestOfLife(const Position& p, int x, int y) { return TestOfLifeAtCell(p, FlatIndex(x, y)); }

namespace {
// The walk reaches the same cells in any order: the start cell, and every
// stack joined to it through stacks. Only whether one of them holds a life
// stone counts, so a list of the cells reached serves instead of recursion.
// Returns 1 at the first life stone; otherwise 0, with reached listing the
// whole group, n cells.
int WalkToLife(const BoardTables& t, const Cell* cells, int start, uint8_t* reached, int& n) {
  n = 0;
  if (cells[start].LifeFlag == 1) return 1;
  RaiseStamp(VisitStamp, VisitMark, sizeof VisitMark);
  const uint32_t stamp = VisitStamp;
  VisitMark[start] = stamp;
  // Breadth first: the cells reached are expanded in the order they are
  // reached, so their list serves as the queue.
  reached[n++] = static_cast<uint8_t>(start);
  for (int k = 0; k < n; ++k) {
    // A neighbour outside the rectangle reads the cell itself, which is
    // marked already.
    const uint8_t* around = t.NeighbourOrSelf[reached[k]];
    for (int d = 0; d < 6; ++d) {
      const int j = around[d];
      if (VisitMark[j] == stamp || cells[j].Height == 0) continue;
      if (cells[j].LifeFlag == 1) return 1;
      VisitMark[j] = stamp;
      reached[n++] = static_cast<uint8_t>(j);
    }
  }
  return 0;
}
}  // namespace

int TestOfLifeAtCell(const Position& p, int start) {
  uint8_t reached[MAX_CELLS];
  int n;
  return WalkToLife(TablesOf(p), FlatCells(p), start, reached, n);
}

// The vacated cell is marked before the walk, so it is never entered. The
// walk that finds no life has reached exactly the group of start, so its
// cells are listed as they are marked.
int TestOfLifeAfterRemovals(const Position& p, int start, int vacated, int gainsLife,
                            uint8_t* removed, int& numRemoved) {
  const Cell* cells = FlatCells(p);
  const BoardTables& t = TablesOf(p);
  RaiseStamp(VisitStamp, VisitMark, sizeof VisitMark);
  const uint32_t stamp = VisitStamp;
  for (int k = 0; k < numRemoved; ++k) VisitMark[removed[k]] = stamp;
  if (VisitMark[start] == stamp) return 0;
  if (cells[start].LifeFlag == 1 || start == gainsLife) return 1;
  VisitMark[start] = stamp;
  VisitMark[vacated] = stamp;
  uint8_t* group = removed + numRemoved;
  int size = 0;
  group[size++] = static_cast<uint8_t>(start);
  int pending = 0;
  PendingCells[pending++] = static_cast<uint8_t>(start);
  while (pending > 0) {
    const int i = PendingCells[--pending];
    const uint8_t* around = t.NeighbourOrSelf[i];
    for (int d = 0; d < 6; ++d) {
      const int j = around[d];
      if (VisitMark[j] == stamp || cells[j].Height == 0) continue;
      if (cells[j].LifeFlag == 1 || j == gainsLife) return 1;
      VisitMark[j] = stamp;
      PendingCells[pending++] = static_cast<uint8_t>(j);
      group[size++] = static_cast<uint8_t>(j);
    }
  }
  numRemoved += size;
  return 0;
}

// The same walk reading one byte per cell: the stack and the life stone
// come from one load.
int TestOfLifeOnBits(const BoardTables& t, const uint8_t* bits, int start, int vacated,
                     uint8_t* group, int& size) {
  if ((bits[start] & 2u) != 0) return 1;
  RaiseStamp(VisitStamp, VisitMark, sizeof VisitMark);
  const uint32_t stamp = VisitStamp;
  VisitMark[start] = stamp;
  VisitMark[vacated] = stamp;
  uint8_t* out = group + size;
  int n = 0;
  out[n++] = static_cast<uint8_t>(start);
  int pending = 0;
  PendingCells[pending++] = static_cast<uint8_t>(start);
  while (pending > 0) {
    const int i = PendingCells[--pending];
    const uint8_t* around = t.NeighbourOrSelf[i];
    for (int d = 0; d < 6; ++d) {
      const int j = around[d];
      const unsigned b = bits[j];
      if (VisitMark[j] == stamp || (b & 1u) == 0) continue;
      if ((b & 2u) != 0) return 1;
      VisitMark[j] = stamp;
      PendingCells[pending++] = static_cast<uint8_t>(j);
      out[n++] = static_cast<uint8_t>(j);
    }
  }
  size += n;
  return 0;
}

// The walk of TestOfLifeAtCell, whose list of the cells reached is the
// whole group when it finds no life stone.
int RemoveGroupIfDead(const BoardTables& t, Position& p, int start, uint8_t* removed,
                      int& numRemoved) {
  Cell* cells = FlatCells(p);
  uint8_t reached[MAX_CELLS];
  int n;
  if (WalkToLife(t, cells, start, reached, n) == 1) return 1;
  // Only the start may be empty already.
  for (int k = 0; k < n; ++k) {
    Cell& cell = cells[reached[k]];
    if (cell.Owner == EMPTY) continue;
    if (removed != nullptr) removed[numRemoved] = reached[k];
    ++numRemoved;
    cell.Owner = EMPTY;
    cell.Height = 0;
  }
  return 0;
}

void KillDeathGroup(Position& p, int x, int y) { KillDeathGroupAtCell(p, FlatIndex(x, y)); }

// A cell is emptied when it is reached, which also marks it as visited.
// LifeFlag stays: a group that failed the life test holds none.
int KillDeathGroupAtCell(Position& p, int start, uint8_t* removed) {
  Cell* cells = FlatCells(p);
  const BoardTables& t = TablesOf(p);
  int count = 0;
  if (cells[start].Owner != EMPTY) {
    if (removed != nullptr) removed[count] = static_cast<uint8_t>(start);
    ++count;
  }
  cells[start].Owner = EMPTY;
  cells[start].Height = 0;
  int pending = 0;
  PendingCells[pending++] = static_cast<uint8_t>(start);
  while (pending > 0) {
    const int i = PendingCells[--pending];
    // A neighbour outside the rectangle reads i, which is empty already.
    const uint8_t* around = t.NeighbourOrSelf[i];
    for (int d = 0; d < 6; ++d) {
      const int j = around[d];
      Cell& next = cells[j];
      if (next.Owner == EMPTY) continue;
      next.Owner = EMPTY;
      next.Height = 0;
      PendingCells[pending++] = static_cast<uint8_t>(j);
      if (removed != nullptr) removed[count] = static_cast<uint8_t>(j);
      ++count;
    }
  }
  return count;
}

// The board is an intersection of half-planes, so every space on the line
// between two spaces of the board is itself on the board: no bounds test.
int CheckDirectConnection(const Position& p, const Move& m, int distance) {
  for (int i = 1; i < distance; ++i)
    if (p.Board[m.X + i * xF[m.Dir]][m.Y + i * yF[m.Dir]].Owner == EMPTY) return 0;
  return 1;
}
