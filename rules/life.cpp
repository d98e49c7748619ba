#include "rules/life.h"

#include <cstdint>

#include "rules/board_tables.h"

namespace {
// Visited marks of the walks on a position's cells: a cell is visited in
// the current walk when its mark equals VisitStamp, so raising the stamp
// clears every mark at once. One set per thread, so that threads test
// boards side by side.
thread_local uint32_t VisitMark[MAX_CELLS];
thread_local uint32_t VisitStamp = 0;

// The walk from start on p's cells, with marks of its own.
template <bool SeesLife>
int WalkOnCells(const BoardTables& t, const Cell* cells, int start, uint8_t* reached, int& n) {
  const CellsReading<SeesLife> board{t, cells};
  // A life stone on the start needs no marks.
  n = 0;
  if (board.HoldsLife(static_cast<unsigned>(start)) != 0) return 1;
  RaiseStamp(VisitStamp, VisitMark, sizeof VisitMark);
  return WalkGroup(board, static_cast<unsigned>(start), VisitMark, VisitStamp, reached, n);
}

// Empties the n cells listed; only the start, reached[0], may be empty
// already. Returns the number of stacks removed, listed from removed[0]
// on when removed is not null.
int EmptyCells(Cell* cells, const uint8_t* reached, int n, uint8_t* removed) {
  int count = 0;
  for (int k = 0; k < n; ++k) {
    Cell& cell = cells[reached[k]];
    if (cell.Owner == EMPTY) continue;
    if (removed != nullptr) removed[count] = reached[k];
    ++count;
    cell.Owner = EMPTY;
    cell.Height = 0;
  }
  return count;
}
}  // namespace

int TestOfLife(const Position& p, int x, int y) {
  uint8_t reached[MAX_CELLS];
  int n;
  return WalkOnCells<true>(TablesOf(p), FlatCells(p), FlatIndex(x, y), reached, n);
}

// The walk that sees no life stone reaches the whole group.
void KillDeathGroup(Position& p, int x, int y) {
  uint8_t reached[MAX_CELLS];
  int n;
  WalkOnCells<false>(TablesOf(p), FlatCells(p), FlatIndex(x, y), reached, n);
  EmptyCells(FlatCells(p), reached, n, nullptr);
}

// The walk that finds no life stone has listed the whole group.
int RemoveGroupIfDead(const BoardTables& t, Position& p, int start, uint8_t* removed,
                      int& numRemoved) {
  Cell* cells = FlatCells(p);
  uint8_t reached[MAX_CELLS];
  int n;
  if (WalkOnCells<true>(t, cells, start, reached, n) == 1) return 1;
  numRemoved += EmptyCells(cells, reached, n, removed != nullptr ? removed + numRemoved : nullptr);
  return 0;
}

// The board is an intersection of half-planes, so every space on the line
// between two spaces of the board is itself on the board: no bounds test.
int CheckDirectConnection(const Position& p, const Move& m, int distance) {
  for (int i = 1; i < distance; ++i)
    if (p.Board[m.X + i * xF[m.Dir]][m.Y + i * yF[m.Dir]].Owner == EMPTY) return 0;
  return 1;
}
