#include "engine/transposition.h"

#include <new>

void ResizeTable(TranspositionTable& table, int mb) {
  if (mb < MIN_HASH_MB) mb = MIN_HASH_MB;
  if (mb > MAX_HASH_MB) mb = MAX_HASH_MB;
  const uint64_t bytes = static_cast<uint64_t>(mb) << 20;
  uint64_t count = 1;
  while (count * 2 * sizeof(TableEntry) <= bytes) count *= 2;
  // A size the machine cannot give is halved until it can: a smaller
  // table plays weaker, never wrong.
  table.Entries.clear();
  table.Entries.shrink_to_fit();
  for (;;) {
    try {
      table.Entries.assign(count, TableEntry{});
      break;
    } catch (const std::bad_alloc&) {
      if (count == 1) throw;
      count /= 2;
    }
  }
  table.Mask = count - 1;
  table.Generation = 1;
  table.FirstUsable = 1;
}

void ContinueTableSearch(TranspositionTable& table) {
  if (++table.Generation == 0) {
    // After 2^32 searches the old generations are cleared for real.
    for (TableEntry& e : table.Entries) e = TableEntry{};
    table.Generation = 1;
    table.FirstUsable = 1;
  }
}

void BeginTableSearch(TranspositionTable& table) {
  ContinueTableSearch(table);
  table.FirstUsable = table.Generation;
}
