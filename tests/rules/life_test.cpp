#include "rules/life.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "rules/board_tables.h"
#include "rules/plain_rules.h"
#include "rules/test_board.h"

namespace {

// Two groups: a long mixed chain that reaches a life stone at its far end,
// and a lone white stack; the empty F3 separates them.
const char* const TWO_GROUPS = R"(
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    L  B  W  B  W  .  W  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .)";

TEST_F(RulesTest, GroupReachingALifeStoneIsAliveFromAnyOfItsStacks) {
  const Position p = PositionFromPicture(TWO_GROUPS);
  for (int x = 0; x <= 4; ++x) EXPECT_EQ(TestOfLife(p, x, 2), 1) << "x " << x;
  EXPECT_EQ(TestOfLife(p, 6, 2), 0);
}

TEST_F(RulesTest, AnyStackWithALifeStoneKeepsItsGroupAlive) {
  const char* const pictures[] = {R"(
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  W  B  w3 .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .)",
                                  R"(
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  W  B  b2 .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .)"};
  for (const char* picture : pictures) EXPECT_EQ(TestOfLife(PositionFromPicture(picture), 2, 2), 1);
}

TEST_F(RulesTest, TestOfLifeLeavesThePositionUnchanged) {
  const Position p = PositionFromPicture(TWO_GROUPS);
  Position copy = p;
  TestOfLife(copy, 4, 2);
  TestOfLife(copy, 6, 2);
  EXPECT_EQ(std::memcmp(&copy, &p, sizeof p), 0);
}

// The chain C3 (life) - D4 - E4 - E3 bends round the empty D3, touching it
// at every step without passing through it.
TEST_F(RulesTest, ChainAroundAnEmptySpaceStaysConnected) {
  const Position p = PositionFromPicture(R"(
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  W  B  .  .  .  .  .  .
    .  .  L  .  W  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .)");
  EXPECT_EQ(TestOfLife(p, 4, 2), 1);
}

TEST_F(RulesTest, GroupsTouchingOnlyAcrossAnEmptySpaceAreSeparate) {
  const Position p = PositionFromPicture(R"(
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  L  .  W  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .)");
  EXPECT_EQ(TestOfLife(p, 4, 2), 0);
  EXPECT_EQ(TestOfLife(p, 2, 2), 1);
}

// On an empty space the test tells whether any group touching it lives.
TEST_F(RulesTest, TestOnAnEmptySpaceLooksAtTheGroupsAroundIt) {
  const Position p = PositionFromPicture(TWO_GROUPS);
  EXPECT_EQ(TestOfLife(p, 5, 2), 1);  // between the chain and the lone stack
  EXPECT_EQ(TestOfLife(p, 7, 2), 0);  // next to the lone stack only
  EXPECT_EQ(TestOfLife(p, 8, 2), 0);  // nothing around
}

TEST_F(RulesTest, KillDeathGroupRemovesTheWholeMixedGroupOnly) {
  const Position before = PositionFromPicture(R"(
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  W2 B  .  L  .  .  .  .
    .  .  B  .  W  .  W  B  .  .  .
    .  .  W3 .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .)");
  Position p = before;
  KillDeathGroup(p, 4, 2);
  const Position expected = PositionFromPicture(R"(
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  L  .  .  .  .
    .  .  .  .  .  .  W  B  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .)");
  EXPECT_TRUE(SameBoard(p, expected));
}

TEST_F(RulesTest, KillDeathGroupOnAnIsolatedSpaceChangesNothing) {
  const Position before = PositionFromPicture(TWO_GROUPS);
  Position p = before;
  KillDeathGroup(p, 8, 2);
  EXPECT_TRUE(SameBoard(p, before));
  KillDeathGroup(p, 6, 2);
  Position expected = before;
  expected.Board[6][2] = Cell{0, 0, EMPTY};
  EXPECT_TRUE(SameBoard(p, expected));
}

TEST_F(RulesTest, RemovedGroupTestsDeadAfterwards) {
  Position p = PositionFromPicture(TWO_GROUPS);
  KillDeathGroup(p, 6, 2);
  EXPECT_EQ(TestOfLife(p, 6, 2), 0);
}

TEST_F(RulesTest, CheckDirectConnectionLooksOnlyBetweenTheEnds) {
  const Position p = PositionFromPicture(R"(
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  W  W  .  W  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .)");
  const Move right{NORMAL_MOVE, 0, 2, 0};
  EXPECT_EQ(CheckDirectConnection(p, right, 1), 1);  // nothing in between
  EXPECT_EQ(CheckDirectConnection(p, right, 3), 1);  // B3, C3
  EXPECT_EQ(CheckDirectConnection(p, right, 4), 0);  // D3 is empty
  const Move fromB{NORMAL_MOVE, 1, 2, 0};
  EXPECT_EQ(CheckDirectConnection(p, fromB, 3), 0);  // C3, D3
  // The end spaces themselves are never looked at.
  const Move fromD{NORMAL_MOVE, 3, 2, 3};
  EXPECT_EQ(CheckDirectConnection(p, fromD, 2), 1);
}

// The life test and the removal, apart and in one walk, against their
// plain form, on every space of random positions; the board shape changes
// from one position to the next.
TEST_F(RulesTest, LifeTestAndRemovalAgreeWithThePlainWalks) {
  std::mt19937 rng(3);
  std::srand(3);
  for (int round = 0; round < 1500; ++round) {
    const plain::BoardSize& size = plain::SIZES[rng() % plain::NUM_SIZES];
    plain::UseSize(size);
    SCOPED_TRACE(testing::Message() << size.XDim << "x" << size.YDim << " round " << round);
    const Position p = round % 2 == 0 ? plain::ScatteredPosition(rng, static_cast<int>(rng() % 70))
                                      : plain::PlayedPosition(rng, 80);
    for (int x = 0; x < size.XDim; ++x)
      for (int y = 0; y < size.YDim; ++y) {
        ASSERT_EQ(TestOfLife(p, x, y), plain::TestOfLife(p, x, y)) << x << "," << y;
        Position fast = p;
        Position slow = p;
        KillDeathGroup(fast, x, y);
        plain::KillDeathGroup(slow, x, y);
        ASSERT_TRUE(plain::SamePosition(fast, slow)) << x << "," << y;
        // The test and the removal in one walk: the same board, the same
        // stacks listed after those listed before.
        const int alive = plain::TestOfLife(p, x, y);
        Position once = p;
        uint8_t listed[MAX_CELLS + 1] = {};
        listed[0] = 255;
        int numListed = 1;
        ASSERT_EQ(RemoveGroupIfDead(TablesOf(once), once, FlatIndex(x, y), listed, numListed),
                  alive)
            << x << "," << y;
        ASSERT_TRUE(plain::SamePosition(once, alive == 0 ? slow : p)) << x << "," << y;
        std::vector<int> gone;
        for (int gx = 0; gx < size.XDim; ++gx)
          for (int gy = 0; gy < size.YDim; ++gy)
            if (p.Board[gx][gy].Owner != EMPTY && once.Board[gx][gy].Owner == EMPTY)
              gone.push_back(FlatIndex(gx, gy));
        std::vector<int> removed(listed + 1, listed + numListed);
        std::sort(removed.begin(), removed.end());
        EXPECT_EQ(listed[0], 255) << x << "," << y;
        EXPECT_EQ(removed, gone) << x << "," << y;
      }
  }
}

}  // namespace
