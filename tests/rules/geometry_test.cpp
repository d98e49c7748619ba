/*
 * Pins down the shape of a board whose spaces have six neighbours, and the queries built on it:
 * steps, occupied and free spaces, distance from the centre, and names. Dimensions arrive either
 * as arguments or through GlobCfg, from which EmptyPosition takes the size that a position then
 * carries. BoardGeometry therefore writes the settings before its tests build a position, and
 * repeats them over a list of sizes.
 */
#include <gtest/gtest.h>

#include "rules/notation.h"
#include "rules/position.h"
#include "rules/test_board.h"

namespace {

// Rows count downwards, so direction 1 (0, 1) leads to the next lower row. Opposite directions are
// three apart, and the seventh entry lets a loop over six directions read d + 1 without wrapping.
TEST_F(RulesTest, DirectionTablesWalkClockwiseAndRepeatTheFirstStep) {
  const int expectedX[7] = {1, 0, -1, -1, 0, 1, 1};
  const int expectedY[7] = {0, 1, 1, 0, -1, -1, 0};
  for (int d = 0; d < 7; ++d) {
    EXPECT_EQ(xF[d], expectedX[d]) << "direction " << d;
    EXPECT_EQ(yF[d], expectedY[d]) << "direction " << d;
  }
}

struct BoardSize {
  int x, y, spaces;
};

class BoardGeometry : public ::testing::TestWithParam<BoardSize> {
 protected:
  void SetUp() override {
    SetDefaultConfiguration();
    InitData();
    // The size is set after the defaults so that they cannot replace it.
    GlobCfg.BoardXDim = GetParam().x;
    GlobCfg.BoardYDim = GetParam().y;
  }
};

TEST_P(BoardGeometry, CountsSpaces) {
  EXPECT_EQ(NumSpaces(GetParam().x, GetParam().y), GetParam().spaces);
  EXPECT_EQ(NumSpaces(EmptyPosition()), GetParam().spaces);
}

// Both cut corners are triangles of c(c+1)/2 spaces and mirror each other.
TEST_P(BoardGeometry, CornersAreCutSymmetrically) {
  const int xDim = GlobCfg.BoardXDim, yDim = GlobCfg.BoardYDim;
  // A half turn swaps the two cut corners: on 11 x 5, (1, 0) pairs with (9, 4), both off the
  // board. An uncut board would be symmetric too; CountsSpaces fixes how much is cut.
  for (int y = 0; y < yDim; ++y)
    for (int x = 0; x < xDim; ++x)
      EXPECT_EQ(IsOnBoard(x, y, xDim, yDim), IsOnBoard(xDim - 1 - x, yDim - 1 - y, xDim, yDim))
          << x << "," << y;
}

TEST_P(BoardGeometry, NothingOutsideTheArrayIsOnTheBoard) {
  const int xDim = GlobCfg.BoardXDim, yDim = GlobCfg.BoardYDim;
  // Starting at -2 takes in the diagonal places such as (-1, -1).
  for (int i = -2; i < xDim + 2; ++i) {
    EXPECT_EQ(IsOnBoard(i, -1, xDim, yDim), 0);
    EXPECT_EQ(IsOnBoard(i, yDim, xDim, yDim), 0);
  }
  for (int j = -2; j < yDim + 2; ++j) {
    EXPECT_EQ(IsOnBoard(-1, j, xDim, yDim), 0);
    EXPECT_EQ(IsOnBoard(xDim, j, xDim, yDim), 0);
  }
}

// 11 x 5 loses two triangles of 3, 55 - 6 = 49, and 5 x 9 two of 10, 45 - 20 = 25. On 1 x 9 the
// triangles are wider than the board, and only the middle space is left.
INSTANTIATE_TEST_SUITE_P(Sizes, BoardGeometry,
                         ::testing::Values(BoardSize{11, 5, 49}, BoardSize{11, 6, 60},
                                           BoardSize{15, 9, 115}, BoardSize{1, 1, 1},
                                           BoardSize{3, 3, 7}, BoardSize{2, 2, 4},
                                           BoardSize{15, 1, 15}, BoardSize{5, 9, 25},
                                           BoardSize{1, 9, 1}));

// Rows of the default board, from the top: first and last column.
TEST_F(RulesTest, DefaultBoardRowsRunBetweenTheirCorners) {
  // On this board x + y must lie between 2 and 12, so row 1 starts at 1 and row 3 ends at 9.
  const int first[5] = {2, 1, 0, 0, 0};
  const int last[5] = {10, 10, 10, 9, 8};
  for (int y = 0; y < 5; ++y)
    for (int x = -1; x <= 11; ++x)
      EXPECT_EQ(IsOnBoard(x, y, 11, 5), x >= first[y] && x <= last[y] ? 1 : 0) << x << "," << y;
}

TEST_F(RulesTest, ElevenBySixHasTwoFullMiddleRows) {
  const int lengths[6] = {9, 10, 11, 11, 10, 9};
  for (int y = 0; y < 6; ++y) {
    int n = 0;
    for (int x = 0; x < 11; ++x) n += IsOnBoard(x, y, 11, 6);
    EXPECT_EQ(n, lengths[y]) << "row " << y;
  }
}

TEST_F(RulesTest, NamedSpacesOfTheDefaultBoard) {
  struct Case {
    int x, y, on;
  } cases[] = {{0, 0, 0},  {2, 0, 1},  {0, 2, 1}, {8, 4, 1},  {10, 4, 0},
               {-1, 2, 0}, {11, 2, 0}, {5, 2, 1}, {1, 0, 0},  {0, 1, 0},
               {9, 4, 0},  {10, 3, 0}, {1, 1, 1}, {10, 0, 1}, {0, 4, 1}};
  const Position p = EmptyPosition();
  for (const Case& c : cases) EXPECT_EQ(IsOnBoard(p, c.x, c.y), c.on) << c.x << "," << c.y;
}

TEST_F(RulesTest, IsOccupiedIsZeroOutsideTheArrayAndOnCutCorners) {
  Position p = EmptyPosition();
  for (int x = 0; x < 11; ++x)
    for (int y = 0; y < 5; ++y)
      if (IsOnBoard(p, x, y)) p.Board[x][y] = Cell{1, 0, BLACK};
  EXPECT_EQ(IsOccupied(p, -1, 2), 0);
  EXPECT_EQ(IsOccupied(p, 11, 2), 0);
  EXPECT_EQ(IsOccupied(p, 5, -1), 0);
  EXPECT_EQ(IsOccupied(p, 5, 5), 0);
  EXPECT_EQ(IsOccupied(p, 0, 0), 0);
  EXPECT_EQ(IsOccupied(p, 10, 4), 0);
  EXPECT_EQ(IsOccupied(p, 2, 0), 1);
  EXPECT_EQ(IsOccupied(p, 5, 2), 1);
}

// Cells beyond the board's size hold whatever a larger board left there;
// a query on the smaller board must not see them.
TEST_F(RulesTest, IsOccupiedIgnoresCellsBeyondTheBoardsSize) {
  Position p = EmptyPosition();
  // Both cells lie inside the 15 x 9 array, just past the 11 x 5 board, so a check against the
  // array's bounds would not exclude them.
  p.Board[11][2] = Cell{1, 0, WHITE};
  p.Board[3][5] = Cell{1, 0, WHITE};
  EXPECT_EQ(IsOccupied(p, 11, 2), 0);
  EXPECT_EQ(IsOccupied(p, 3, 5), 0);
}

TEST_F(RulesTest, StacksOnTheOuterRowsAndColumnsAreAlwaysFree) {
  Position p = EmptyPosition();
  for (int x = 0; x < 11; ++x)
    for (int y = 0; y < 5; ++y)
      if (IsOnBoard(p, x, y)) p.Board[x][y] = Cell{1, 0, WHITE};
  for (int x = 0; x < 11; ++x)
    for (int y = 0; y < 5; ++y) {
      if (!IsOnBoard(p, x, y)) continue;
      // An outer stack has a neighbour off the board, which counts as unoccupied and makes it
      // free.
      const bool outer = x == 0 || x == 10 || y == 0 || y == 4;
      // On a full board only stacks next to the cut corners are free inside.
      const bool nearCorner = (x == 1 && y == 1) || (x == 9 && y == 3);
      EXPECT_EQ(IsFree(p, x, y), outer || nearCorner ? 1 : 0) << x << "," << y;
    }
}

TEST_F(RulesTest, SurroundedStackBecomesFreeWhenAnyNeighbourEmpties) {
  const Position full = PositionFromPicture(R"(
    .  .  W  W  W  W  W  W  W  W  W
    .  W  W  W  W  W  W  W  W  W  W
    W  W  W  W  W  W  W  W  W  W  W
    W  W  W  W  W  W  W  W  W  W  .
    W  W  W  W  W  W  W  W  W  .  .)");
  EXPECT_EQ(IsFree(full, 5, 2), 0);
  for (int d = 0; d < 6; ++d) {
    Position p = full;
    p.Board[5 + xF[d]][2 + yF[d]] = Cell{0, 0, EMPTY};
    EXPECT_EQ(IsFree(p, 5, 2), 1) << "direction " << d;
  }
  // Only Height counts, not the owner.
  Position p = full;
  // The cell keeps Height 1 and so still blocks F3. Emptying a space therefore means clearing
  // Height as well as Owner.
  p.Board[6][2].Owner = EMPTY;
  EXPECT_EQ(IsFree(p, 5, 2), 0);
}

// The distance is |x - 5| + |y - 2| here, not a count of steps: (4, 3) touches the centre yet is 2
// away. The order in which a move tests cut-off groups depends on these values.
TEST_F(RulesTest, CenterDistanceAddsColumnAndRowDistance) {
  struct Case {
    int x, y, distance;
  } cases[] = {{5, 2, 0}, {2, 0, 5}, {10, 2, 5}, {0, 4, 7}, {6, 1, 2}, {4, 3, 2}};
  for (const Case& c : cases)
    EXPECT_EQ(CenterDistance(c.x, c.y, 11, 5), c.distance) << c.x << "," << c.y;
  EXPECT_EQ(CenterDistance(7, 4, 15, 9), 0);
  EXPECT_EQ(CenterDistance(4, 0, 15, 9), 7);
}

TEST_F(RulesTest, NotationCountsRowsFromTheBottom) {
  EXPECT_EQ(ColumnLetter(0), 'A');
  EXPECT_EQ(ColumnLetter(10), 'K');
  EXPECT_EQ(RowNumber(0, 5), 5);
  EXPECT_EQ(RowNumber(4, 5), 1);
  EXPECT_EQ(RowNumber(0, 9), 9);
  EXPECT_EQ(RowNumber(8, 9), 1);
}

// The largest board the settings accept, 15 x 9, is the one the position
// record holds: its 115 spaces are named A to O and 1 to 9.
TEST(LargestBoard, FillsThePositionRecord) {
  SetDefaultConfiguration();
  InitData();
  EXPECT_EQ(NumSpaces(MAX_X_DIM, MAX_Y_DIM), MAX_SPACES);
  EXPECT_EQ(NumSpaces(MAX_X_DIM, MAX_Y_DIM), 115);
  // Column 14 is O, and row 0 is the top one, numbered 9 - 0 = 9.
  EXPECT_EQ(SquareText(MAX_X_DIM - 1, 0, MAX_Y_DIM), "O9");
  EXPECT_EQ(SquareText(0, MAX_Y_DIM - 1, MAX_Y_DIM), "A1");
}

// The shape rule on dimensions given as values, as the display uses it: the
// settings play no part.
TEST(IsOnBoardOfDimensions, CutsBothCornersWithoutTheSettings) {
  SetDefaultConfiguration();
  // 3 x 3 matches none of the sizes below, so a rule that read the settings would give wrong
  // counts.
  GlobCfg.BoardXDim = 3;
  GlobCfg.BoardYDim = 3;
  const struct {
    int xDim, yDim, spaces;
  } sizes[] = {{11, 5, 49}, {11, 6, 60}, {15, 9, 115}, {1, 1, 1}};
  for (const auto& s : sizes) {
    int spaces = 0;
    // The loops run one place past each edge, where IsOnBoard must add 0.
    for (int x = -1; x <= s.xDim; ++x) {
      for (int y = -1; y <= s.yDim; ++y) spaces += IsOnBoard(x, y, s.xDim, s.yDim);
    }
    EXPECT_EQ(spaces, s.spaces) << s.xDim << "x" << s.yDim;
  }
  // A5, C5, A3, I1, K1 of the default board.
  EXPECT_EQ(IsOnBoard(0, 0, 11, 5), 0);
  EXPECT_EQ(IsOnBoard(2, 0, 11, 5), 1);
  EXPECT_EQ(IsOnBoard(0, 2, 11, 5), 1);
  EXPECT_EQ(IsOnBoard(8, 4, 11, 5), 1);
  EXPECT_EQ(IsOnBoard(10, 4, 11, 5), 0);
}

}  // namespace
