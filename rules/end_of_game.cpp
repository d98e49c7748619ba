/*
 * Tells whether a stack of either side can still move and counts the stones by owner, both over
 * the space list of the board's tables.
 */
#include "rules/end_of_game.h"

#include "rules/board_tables.h"

// The move test of the move generation, for the stacks of both sides.
int IsEndPosition(const Position& p) {
  if (p.SetupCount != 0) return 0;
  const BoardTables& t = TablesOf(p);
  const Cell* cells = FlatCells(p);
  for (int k = 0; k < t.NumSpaces; ++k) {
    const int i = t.Spaces[k];
    const Cell& cell = cells[i];
    if ((cell.Owner != WHITE && cell.Owner != BLACK) || StackIsFree(t, cells, i) == 0) continue;
    const uint8_t* landing = LandingRow(t, i, cell.Height);
    // A stack moves exactly as many steps as it is high: one of height 2 needs an occupied space
    // two steps away, and a single such landing proves the game is not over.
    for (int d = 0; d < 6; ++d)
      if (landing[d] != OFF_BOARD && cells[landing[d]].Owner != EMPTY) return 0;
  }
  return 1;
}

int GetScore(const Position& p, int& white, int& black) {
  white = 0;
  black = 0;
  const BoardTables& t = TablesOf(p);
  const Cell* cells = FlatCells(p);
  for (int k = 0; k < t.NumSpaces; ++k) {
    const Cell& cell = cells[t.Spaces[k]];
    if (cell.Owner == WHITE) white += cell.Height;
    if (cell.Owner == BLACK) black += cell.Height;
  }
  return IsEndPosition(p) == 0 ? 1 : 0;
}
