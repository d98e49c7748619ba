/*
 * Feeds typed lines to DoPlayerMove and checks its return value, the printed text, the resulting
 * position and the move. The tests cover three situations: placing a stone, moving a stack, and
 * having no legal move, where the line has to mean a pass. The fixture first fills both outputs
 * with marker values, so a refusal (return 1) can be shown to leave them alone, while a success
 * (return 0) must replace them.
 */
#include "console/move_entry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "rules/movegen.h"
#include "rules/start_position.h"
#include "rules/test_board.h"

namespace {

using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStdout;

const char* const INCOMPLETE = "Error: Incomplete Input!\n";

// ---- Carrying out a typed half-move ----

// White to move with a stack of height 2 on A3 that can reach C3.
const char* const GAME = R"(
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    W2 L  B  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .)";

// White's stack finds only empty spaces three away; Black can move.
const char* const WHITE_STUCK = R"(
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    w3 .  .  .  .  .  B  B  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .)";

class PlayerMove : public RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    std::memset(&result_, 0x33, sizeof result_);
    untouched_ = result_;
    move_ = Move{-7, -7, -7, -7};
  }
  // Returns DoPlayerMove's result; output goes to printed_.
  int Enter(const std::string& line, const Position& current) {
    std::string text = line;
    CaptureStdout();
    const int r = DoPlayerMove(text, current, result_, move_);
    printed_ = GetCapturedStdout();
    return r;
  }
  void ExpectRefused(const char* message) {
    EXPECT_EQ(printed_, message);
    EXPECT_EQ(std::memcmp(&result_, &untouched_, sizeof result_), 0);
    EXPECT_EQ(move_.Type, -7);
    EXPECT_EQ(move_.X, -7);
  }
  Position result_, untouched_;
  Move move_;
  std::string printed_;
};

TEST_F(PlayerMove, PlacementIsCarriedOut) {
  Position start;
  GenerateEmptyStartPosition(start, CurrentBoardShape());
  ASSERT_EQ(Enter("f3", start), 0);
  EXPECT_EQ(printed_, "");
  Position expected;
  // F3 becomes the zero-based x 5 and y 2; the rules code itself supplies the expected position.
  DoSetupMove(start, Move{SETUP_MOVE, 5, 2, 0}, expected);
  EXPECT_EQ(std::memcmp(&result_, &expected, sizeof result_), 0);
  EXPECT_EQ(move_.Type, SETUP_MOVE);
  EXPECT_EQ(move_.X, 5);
  EXPECT_EQ(move_.Y, 2);
}

// The refusals follow one another without a new SetUp, which works because each must leave the
// markers in place. While placing, "pass" has no special meaning: its P is read as a column.
TEST_F(PlayerMove, BadPlacementsChangeNothing) {
  Position start;
  GenerateEmptyStartPosition(start, CurrentBoardShape());
  SetCell(start, 5, 2, "L");
  ASSERT_EQ(Enter("F3", start), 1);
  ExpectRefused("Error: Move source is already occupied!\n");
  ASSERT_EQ(Enter("A5", start), 1);
  ExpectRefused("Error: Move source is out of bounds !\n");
  ASSERT_EQ(Enter("pass", start), 1);
  ExpectRefused("Error: Column letter ('P') of source tower is not valid! (Range: A-K)\n");
  ASSERT_EQ(Enter("", start), 1);
  ExpectRefused(INCOMPLETE);
}

// The stack of 2 moves two spaces, over the L on B3, and lands on the single B: 2 + 1 gives the W3
// on C3.
TEST_F(PlayerMove, StackMoveIsCarriedOut) {
  const Position game = PositionFromPicture(GAME);
  ASSERT_EQ(Enter("a3 c3", game), 0);
  EXPECT_EQ(printed_, "");
  EXPECT_TRUE(SameBoard(result_, PositionFromPicture(R"(
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  L  W3 .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .)")));
  EXPECT_EQ(result_.ActivePlayer, BLACK);
  EXPECT_EQ(move_.Type, NORMAL_MOVE);
  EXPECT_EQ(move_.X, 0);
  EXPECT_EQ(move_.Y, 2);
  EXPECT_EQ(move_.Dir, 0);
}

TEST_F(PlayerMove, BadStackMovesChangeNothing) {
  const Position game = PositionFromPicture(GAME);
  ASSERT_EQ(Enter("A3-D3", game), 1);
  ExpectRefused("Error: Move distance is 3, but must be 2 !\n");
  ASSERT_EQ(Enter("C3-B3", game), 1);
  ExpectRefused("Error: Move source is not owned by active player !\n");
  ASSERT_EQ(Enter("A3-B5", game), 1);
  ExpectRefused("Error: Target space 'B5' can not be reached by source tower 'A3'!\n");
  // With a legal move at hand there is no pass.
  ASSERT_EQ(Enter("pass", game), 1);
  ExpectRefused("Error: Column letter ('P') of source tower is not valid! (Range: A-K)\n");
  ASSERT_EQ(Enter("", game), 1);
  ExpectRefused(INCOMPLETE);
}

TEST_F(PlayerMove, SideWithoutMovesPasses) {
  Position stuck = PositionFromPicture(WHITE_STUCK);
  stuck.Value = 0.75;
  ASSERT_EQ(GetNumMoves(stuck), 0);
  for (const char* line : {"", "p", "Pa", "PASS", "passing"}) {
    // The pass before this one has overwritten the markers, so they are set again; otherwise its
    // results could satisfy the checks below.
    SetUp();
    ASSERT_EQ(Enter(line, stuck), 0) << "'" << line << "'";
    EXPECT_EQ(printed_, "No move, PASSING\n");
    EXPECT_EQ(move_.Type, PASS_MOVE);
    EXPECT_TRUE(SameBoard(result_, stuck));
    EXPECT_EQ(result_.ActivePlayer, BLACK);
    // The turn goes to the other side, and the value changes its sign with it.
    EXPECT_EQ(result_.Value, -0.75);
    EXPECT_EQ(result_.SetupCount, 0);
  }
}

TEST_F(PlayerMove, SideWithoutMovesMustPass) {
  const Position stuck = PositionFromPicture(WHITE_STUCK);
  // A3-D3 has the right distance for a stack of 3 but ends on an empty space, G3-H3 would move a
  // black stone, and "pxss" leaves the word "pass" after its first letter.
  for (const char* line : {"A3-D3", "pxss", "G3-H3"}) {
    SetUp();
    ASSERT_EQ(Enter(line, stuck), 1) << line;
    ExpectRefused("No more moves, press <return> or type \"pass\" to pass.\n");
  }
}

}  // namespace
