/*
 * Folds the key of each space's stack into the side-to-move key, giving the full key that
 * KeyAfterMove updates.
 */
#include "engine/zobrist.h"

#include "rules/board_tables.h"

uint64_t PositionKey(const Position& p) {
  const BoardTables& t = TablesOf(p);
  const Cell* cells = FlatCells(p);
  uint64_t key = p.ActivePlayer == BLACK ? SIDE_KEY : 0;
  for (int k = 0; k < t.NumSpaces; ++k) key ^= StackKey(t.Spaces[k], cells[t.Spaces[k]]);
  return key;
}
