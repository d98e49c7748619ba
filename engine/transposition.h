#pragma once

#include <cstdint>
#include <vector>

#include "base/settings.h"

// The transposition table of the strong search: what a search found about
// a position, by its key (engine/zobrist.h), so that a position reached
// again, by another order of moves or in the next iteration, is not
// searched again, and its best move is searched first.

// The bound a stored value is: the value itself, at least it (the search
// failed high) or at most it (it failed low).
constexpr uint8_t BOUND_EXACT = 0;
constexpr uint8_t BOUND_LOWER = 1;
constexpr uint8_t BOUND_UPPER = 2;

// No move stored.
constexpr uint8_t NO_TABLE_MOVE = 255;

struct TableEntry {
  uint64_t Key;
  double Value;         // seen from the side to move
  uint32_t Generation;  // the search that stored it; 0 for an empty slot
  int8_t Depth;
  uint8_t Bound;
  // 1 when every leaf behind Value was an end of the game: the bound then
  // holds for the game's outcome under best play, at any depth.
  uint8_t ExactFlag;
  uint8_t MoveSource;  // flat index, or NO_TABLE_MOVE
  uint8_t MoveDir;
};

// A table of a power of two entries. Entries of a generation before
// FirstUsable count as empty, so a new search starts from a table as good
// as cleared without touching it, and a search's result does not depend on
// the ones before it. A search that goes on from the last one keeps
// FirstUsable: what the earlier ones stored stays usable, and is the first
// to be replaced.
struct TranspositionTable {
  std::vector<TableEntry> Entries;
  uint64_t Mask = 0;
  uint32_t Generation = 1;
  uint32_t FirstUsable = 1;
};

// Makes room for the largest power of two entries that fits in mb
// megabytes (clamped to MIN_HASH_MB and MAX_HASH_MB), all empty, or half
// as many until the memory is there. Allocates; not for the hot path.
void ResizeTable(TranspositionTable& table, int mb);
// Starts a new generation: every entry stored so far counts as empty.
void BeginTableSearch(TranspositionTable& table);
// Starts a new generation that keeps the entries stored so far.
void ContinueTableSearch(TranspositionTable& table);

// The usable entry of key, or null.
inline const TableEntry* ProbeTable(const TranspositionTable& table, uint64_t key) {
  const TableEntry& e = table.Entries[key & table.Mask];
  return e.Generation >= table.FirstUsable && e.Key == key ? &e : nullptr;
}

// Keeps what a search of depth found; an entry of this generation for
// another position is kept when it was searched deeper, one of an earlier
// generation never.
inline void StoreTable(TranspositionTable& table, uint64_t key, double value, int depth,
                       uint8_t bound, int exactFlag, int moveSource, int moveDir) {
  TableEntry& e = table.Entries[key & table.Mask];
  if (e.Generation == table.Generation && e.Key != key && e.Depth > depth) return;
  // A search of the same position without a best move keeps the one found before.
  if (moveSource < 0 && e.Generation >= table.FirstUsable && e.Key == key) {
    moveSource = e.MoveSource == NO_TABLE_MOVE ? -1 : e.MoveSource;
    moveDir = e.MoveDir;
  }
  e.Key = key;
  e.Value = value;
  e.Generation = table.Generation;
  e.Depth = static_cast<int8_t>(depth);
  e.Bound = bound;
  e.ExactFlag = static_cast<uint8_t>(exactFlag);
  e.MoveSource = moveSource < 0 ? NO_TABLE_MOVE : static_cast<uint8_t>(moveSource);
  e.MoveDir = static_cast<uint8_t>(moveDir);
}
