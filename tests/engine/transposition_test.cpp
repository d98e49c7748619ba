#include "engine/transposition.h"

#include <gtest/gtest.h>

namespace {

TEST(ResizeTable, TakesThePowerOfTwoThatFitsWithinTheLimits) {
  TranspositionTable t;
  for (int mb : {1, 3, 16}) {
    ResizeTable(t, mb);
    const uint64_t n = t.Entries.size();
    EXPECT_EQ(n & (n - 1), 0u) << mb;
    EXPECT_LE(n * sizeof(TableEntry), static_cast<uint64_t>(mb) << 20) << mb;
    EXPECT_GT(2 * n * sizeof(TableEntry), static_cast<uint64_t>(mb) << 20) << mb;
    EXPECT_EQ(t.Mask, n - 1);
  }
  ResizeTable(t, 0);  // below the least: the least
  EXPECT_GT(2 * t.Entries.size() * sizeof(TableEntry), uint64_t{MIN_HASH_MB} << 20);
}

TEST(TranspositionTable, ForgetsEverySearchBeforeTheNext) {
  TranspositionTable t;
  ResizeTable(t, 1);
  BeginTableSearch(t);
  StoreTable(t, 12345, 1.5, 3, BOUND_EXACT, 1, 17, 4);
  const TableEntry* e = ProbeTable(t, 12345);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Value, 1.5);
  EXPECT_EQ(e->Depth, 3);
  EXPECT_EQ(e->ExactFlag, 1);
  EXPECT_EQ(e->MoveSource, 17);
  EXPECT_EQ(e->MoveDir, 4);
  // Another key in the same slot is no hit.
  EXPECT_EQ(ProbeTable(t, 12345 + t.Mask + 1), nullptr);
  BeginTableSearch(t);
  EXPECT_EQ(ProbeTable(t, 12345), nullptr);
}

TEST(TranspositionTable, GoesOnFromTheSearchBeforeAndReplacesItsEntriesFirst) {
  TranspositionTable t;
  ResizeTable(t, 1);
  BeginTableSearch(t);
  const uint64_t a = 91, b = 91 + t.Mask + 1;  // the same slot
  StoreTable(t, a, 1.0, 7, BOUND_EXACT, 0, 12, 3);
  ContinueTableSearch(t);
  const TableEntry* e = ProbeTable(t, a);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Depth, 7);
  // A shallower store of this search replaces the deeper one of the last.
  StoreTable(t, b, 2.0, 1, BOUND_LOWER, 0, 13, 4);
  EXPECT_EQ(ProbeTable(t, a), nullptr);
  ASSERT_NE(ProbeTable(t, b), nullptr);
  // A new search forgets both generations.
  BeginTableSearch(t);
  EXPECT_EQ(ProbeTable(t, b), nullptr);
}

TEST(TranspositionTable, KeepsTheDeeperOfTwoPositionsAndTheMoveOfAShallowerStore) {
  TranspositionTable t;
  ResizeTable(t, 1);
  BeginTableSearch(t);
  const uint64_t a = 77, b = 77 + t.Mask + 1;  // the same slot
  StoreTable(t, a, 1.0, 5, BOUND_LOWER, 0, 10, 1);
  StoreTable(t, b, 2.0, 4, BOUND_EXACT, 0, 11, 2);  // shallower: a stays
  ASSERT_NE(ProbeTable(t, a), nullptr);
  EXPECT_EQ(ProbeTable(t, b), nullptr);
  // The same position again without a move keeps the move it had.
  StoreTable(t, a, 3.0, 2, BOUND_UPPER, 0, -1, 0);
  const TableEntry* e = ProbeTable(t, a);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Value, 3.0);
  EXPECT_EQ(e->MoveSource, 10);
  EXPECT_EQ(e->MoveDir, 1);
  StoreTable(t, b, 2.0, 6, BOUND_EXACT, 0, 11, 2);  // deeper: b replaces a
  EXPECT_NE(ProbeTable(t, b), nullptr);
}

}  // namespace
