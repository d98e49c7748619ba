#include "rules/end_of_game.h"

#include <gtest/gtest.h>

#include "rules/start_position.h"
#include "rules/test_board.h"

namespace {

struct EndCase {
  const char* name;
  const char* picture;
  int end;
  int white, black;
};

class EndOfGame : public RulesTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndOfGame, EndTestAndScoreDoNotDependOnTheSideToMove) {
  const EndCase& c = GetParam();
  for (int side : {WHITE, BLACK}) {
    const Position p = PositionFromPicture(c.picture, side);
    EXPECT_EQ(IsEndPosition(p), c.end) << "side " << side;
    int white = -1, black = -1;
    EXPECT_EQ(GetScore(p, white, black), 1 - c.end);
    EXPECT_EQ(white, c.white);
    EXPECT_EQ(black, c.black);
  }
}

INSTANTIATE_TEST_SUITE_P(Positions, EndOfGame,
                         ::testing::Values(
                             // Only Black can move (D3 onto E3); White must pass.
                             EndCase{"OnlyBlackCanMove", R"(
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    W3 .  .  B  L  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .)",
                                     0, 3, 1},
                             // White's w5 finds only empty or off-board spaces five away, and
                             // the lone life stone never moves nor counts.
                             EndCase{"NoStackCanMove", R"(
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  w5 L  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .)",
                                     1, 5, 0},
                             // Both height-2 stacks would land on empty spaces in every
                             // direction, though each stands next to a stack.
                             EndCase{"StacksOvershoot", R"(
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  B2 .  .  .  .  .  .
    .  .  .  W2 L  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .)",
                                     1, 2, 2}));

TEST_F(RulesTest, SurroundedStackWithoutFreeNeighbourEndsTheGame) {
  // W on F3 has a stack on all six sides; those are life stacks, which never
  // move.
  const Position p = PositionFromPicture(R"(
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  L  L  .  .  .  .
    .  .  .  .  L  W  L  .  .  .  .
    .  .  .  .  L  L  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .)");
  EXPECT_EQ(IsEndPosition(p), 1);
}

TEST_F(RulesTest, GameIsNeverOverDuringSetup) {
  Position p;
  GenerateEmptyStartPosition(p, CurrentBoardShape());
  EXPECT_EQ(IsEndPosition(p), 0);
  p.Board[5][2] = Cell{4, 1, WHITE};
  p.Board[6][2] = Cell{1, 0, BLACK};
  p.SetupCount = 1;
  EXPECT_EQ(IsEndPosition(p), 0);
  int white = 0, black = 0;
  EXPECT_EQ(GetScore(p, white, black), 1);
  EXPECT_EQ(white, 4);
  EXPECT_EQ(black, 1);
}

// Cells beyond the configured board are not part of the game.
TEST_F(RulesTest, ScoreCountsOnlySpacesOfTheBoard) {
  Position p = EmptyPosition();
  p.Board[5][2] = Cell{2, 0, BLACK};
  p.Board[0][0] = Cell{7, 0, WHITE};
  p.Board[12][3] = Cell{7, 0, WHITE};
  int white = -1, black = -1;
  GetScore(p, white, black);
  EXPECT_EQ(white, 0);
  EXPECT_EQ(black, 2);
}

}  // namespace
