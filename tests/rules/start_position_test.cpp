/*
 * Checks the two ways to start a game: an empty board still in setup, and a board filled at
 * random. The random tests put their settings into GlobCfg, generate from CurrentBoardShape and
 * count the cells. SetUp restores the defaults before each test, so changed settings do not leak.
 */
#include "rules/start_position.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "rules/test_board.h"

namespace {

TEST_F(RulesTest, EmptyStartWaitsForTheLifeStones) {
  Position p;
  // With a nonzero pattern underneath, a field the generator forgets to write fails a check below
  // instead of passing as a lucky zero.
  std::memset(&p, 0x5a, sizeof p);
  GenerateEmptyStartPosition(p, CurrentBoardShape());
  EXPECT_EQ(p.SetupCount, 4);
  EXPECT_EQ(p.ActivePlayer, WHITE);
  EXPECT_EQ(p.Value, 0.0);
  EXPECT_EQ(p.ExactFlag, 0);
  EXPECT_EQ(p.EndFlag, 0);
  EXPECT_EQ(p.XDim, 11);
  EXPECT_EQ(p.YDim, 5);
  for (int x = 0; x < 11; ++x)
    for (int y = 0; y < 5; ++y) EXPECT_TRUE(SameCell(p.Board[x][y], Cell{0, 0, EMPTY}));
  // GlobCfg still holds the defaults, so the new size and count can only come from the shape
  // passed in.
  GenerateEmptyStartPosition(p, BoardShape{15, 9, 5});
  EXPECT_EQ(p.SetupCount, 6);
  EXPECT_EQ(p.XDim, 15);
  EXPECT_EQ(p.YDim, 9);
}

struct StoneCounts {
  int xDim, yDim, lifeStones, whiteStones;
  int white, black, life;
};

class RandomStart : public RulesTest, public ::testing::WithParamInterface<StoneCounts> {};

TEST_P(RandomStart, FillsEverySpaceWithTheRightNumberOfEachKind) {
  const StoneCounts& c = GetParam();
  GlobCfg.BoardXDim = c.xDim;
  GlobCfg.BoardYDim = c.yDim;
  GlobCfg.NumLifeStones = c.lifeStones;
  GlobCfg.NumWhiteStones = c.whiteStones;
  for (unsigned seed : {1u, 2u, 99u}) {
    std::srand(seed);
    Position p;
    GenerateRandomStartPosition(p, CurrentBoardShape());
    EXPECT_EQ(p.ActivePlayer, WHITE);
    EXPECT_EQ(p.SetupCount, 0);
    EXPECT_EQ(p.Value, 0.0);
    EXPECT_EQ(p.ExactFlag, 0);
    EXPECT_EQ(p.EndFlag, 0);
    EXPECT_EQ(p.XDim, c.xDim);
    EXPECT_EQ(p.YDim, c.yDim);
    int count[4] = {0, 0, 0, 0};
    for (int x = 0; x < c.xDim; ++x)
      for (int y = 0; y < c.yDim; ++y) {
        const Cell& cell = p.Board[x][y];
        if (!IsOnBoard(x, y, c.xDim, c.yDim)) {
          EXPECT_TRUE(SameCell(cell, Cell{0, 0, EMPTY})) << x << "," << y;
          continue;
        }
        // Owner is the index into count, so a bad value must end the test here; EXPECT would go on
        // and write outside the array.
        ASSERT_GE(cell.Owner, WHITE);
        ASSERT_LE(cell.Owner, EMPTY);
        ++count[cell.Owner];
        EXPECT_EQ(cell.Height, 1);
        EXPECT_EQ(cell.LifeFlag, cell.Owner == LIFE ? 1 : 0);
      }
    EXPECT_EQ(count[WHITE], c.white) << "seed " << seed;
    EXPECT_EQ(count[BLACK], c.black) << "seed " << seed;
    EXPECT_EQ(count[LIFE], c.life) << "seed " << seed;
    EXPECT_EQ(count[EMPTY], 0) << "seed " << seed;
  }
}

// An 11x5 board has 49 spaces. With -1 the coloured stones are shared evenly: 2 life stones leave
// 47, so 24 and 23. A given white number leaves black the rest, 46 - 10 = 36. Excess is capped:
// 100 becomes 46 white, 60 life stones become 49.
INSTANTIATE_TEST_SUITE_P(
    Settings, RandomStart,
    ::testing::Values(StoneCounts{11, 5, 3, -1, 23, 23, 3},
                      // An odd number of coloured stones: the extra one goes to
                      // the side that places the first coloured stone.
                      StoneCounts{11, 5, 2, -1, 24, 23, 2}, StoneCounts{11, 5, 4, -1, 23, 22, 4},
                      StoneCounts{11, 5, 0, -1, 25, 24, 0}, StoneCounts{11, 6, 3, -1, 28, 29, 3},
                      StoneCounts{11, 5, 3, 10, 10, 36, 3}, StoneCounts{11, 5, 3, 100, 46, 0, 3},
                      StoneCounts{11, 5, 3, 0, 0, 46, 3}, StoneCounts{11, 5, 60, -1, 0, 0, 49},
                      StoneCounts{15, 9, 3, -1, 56, 56, 3}, StoneCounts{1, 1, 3, -1, 0, 0, 1},
                      StoneCounts{1, 1, 0, -1, 1, 0, 0}));

TEST_F(RulesTest, SameSeedGivesTheSameRandomStart) {
  Position a, b, c;
  std::srand(12345);
  GenerateRandomStartPosition(a, CurrentBoardShape());
  std::srand(12345);
  GenerateRandomStartPosition(b, CurrentBoardShape());
  // Stricter than SameBoard: padding and cells off the board must match too.
  EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
  // The next position of the same run is another one.
  GenerateRandomStartPosition(c, CurrentBoardShape());
  EXPECT_FALSE(SameBoard(a, c));
}

}  // namespace
