#pragma once

#include <cstdint>

#include "rules/board_tables.h"
#include "rules/movegen.h"
#include "rules/position.h"

// Keys of positions for the transposition table of the strong search. A
// position's key is the exclusive or of one key per stack, drawn from the
// stack's cell, owner, height and life stone, and SIDE_KEY when Black is
// to move. Keys are mixed from those fields rather than read from a table:
// a stack can be as high as the board has spaces, and a table of every
// height would be large and cold.

constexpr uint64_t SIDE_KEY = 0x9e3779b97f4a7c15ull;

// The key of the stack in cell c (flat index); 0 for an empty cell.
inline uint64_t StackKey(int c, const Cell& cell) {
  if (cell.Owner == EMPTY) return 0;
  // splitmix64 of the packed fields: every field change flips about half
  // the bits.
  uint64_t z = static_cast<uint64_t>(c) | static_cast<uint64_t>(cell.Owner) << 8 |
               static_cast<uint64_t>(cell.LifeFlag & 1) << 10 |
               static_cast<uint64_t>(static_cast<uint32_t>(cell.Height)) << 11;
  z += 0x632be59bd9b4e019ull;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

// The key of p from scratch.
uint64_t PositionKey(const Position& p);

// The key of the position DoMove(parent, m, child) made, from the parent's
// key: the source empties, the target takes the merged stack, the side to
// move changes, and each stack the move removed (as DoMoveCountingRemovals
// listed them) leaves the key.
// Inline: the strong search asks for it for every child it searches.
inline uint64_t KeyAfterMove(uint64_t parentKey, const Position& parent, const Move& m,
                             const RemovedStacks& removed) {
  const Cell* cells = FlatCells(parent);
  const int source = FlatIndex(m.X, m.Y);
  const int target = source + cells[source].Height * FLAT_OFFSET[m.Dir];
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

// The key after a pass: only the side to move changes.
inline uint64_t KeyAfterPass(uint64_t key) { return key ^ SIDE_KEY; }
