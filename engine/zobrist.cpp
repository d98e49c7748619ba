#include "engine/zobrist.h"

#include "rules/board_tables.h"

uint64_t PositionKey(const Position& p) {
  const BoardTables& t = TablesOf(p);
  const Cell* cells = FlatCells(p);
  uint64_t key = p.ActivePlayer == BLACK ? SIDE_KEY : 0;
  for (int k = 0; k < t.NumSpaces; ++k) key ^= StackKey(t.Spaces[k], cells[t.Spaces[k]]);
  return key;
}

uint64_t KeyAfterMove(uint64_t parentKey, const Position& parent, const Move& m,
                      const RemovedStacks& removed) {
  const Cell* cells = FlatCells(parent);
  const int source = FlatIndex(m.X, m.Y);
  const int target = FlatIndex(TargetX(parent, m), TargetY(parent, m));
  const Cell& from = cells[source];
  const Cell& onto = cells[target];
  const Cell merged{from.Height + onto.Height, from.LifeFlag | onto.LifeFlag, from.Owner};
  uint64_t key = parentKey ^ SIDE_KEY ^ StackKey(source, from) ^ StackKey(target, onto) ^
                 StackKey(target, merged);
  // A removed stack is the parent's, or the merged one on the target.
  for (int k = 0; k < removed.Count; ++k) {
    const int c = removed.Cells[k];
    key ^= c == target ? StackKey(c, merged) : StackKey(c, cells[c]);
  }
  return key;
}
