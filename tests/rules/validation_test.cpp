/*
 * Checks which moves the rules accept and which message a refused one produces. Most cases start
 * from one shared picture, run a move through CheckMove and compare the captured standard output
 * with the exact text. The later tests change the position, the side to move or the phase, to show
 * that the verdict follows the position. An illegal active player ends the process instead of
 * returning a fault.
 */
#include "rules/validation.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "rules/start_position.h"
#include "rules/test_board.h"

namespace {

using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStdout;

// Checks the move and prints the fault's message as the console does, so
// the cases below compare the bytes a user sees.
int CheckMove(const Position& p, const Move& m, int distance) {
  MoveFault fault;
  // Starts from a real fault code, so the check below also proves that MoveIsOk resets the code to
  // MOVE_FAULT_NONE when it accepts a move.
  fault.Code = MOVE_FAULT_TARGET_EMPTY;
  const int ok = MoveIsOk(p, m, distance, fault);
  EXPECT_EQ(ok == 1, fault.Code == MOVE_FAULT_NONE);
  std::printf("%s", MoveFaultText(fault).c_str());
  return ok;
}

// White to move. A3 holds a white stack of height 2; F3 is a white stack
// with a stack on every side.
const char* const GAME = R"(
    .  .  L  B  .  .  .  .  .  .  .
    .  .  .  .  .  B  B  .  .  .  .
    W2 .  .  .  B  W  B  .  .  .  .
    .  .  .  .  B  B  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .)";

// One move from GAME with its expected result. The name becomes part of the test's name, so it
// must be unique and free of spaces and punctuation; message is the whole output, empty for a
// legal move.
struct CheckCase {
  const char* name;
  int x, y, dir, distance;
  int ok;
  const char* message;
};

class MoveCheck : public RulesTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(MoveCheck, FirstFailedCheckPrintsItsMessage) {
  const CheckCase& c = GetParam();
  const Position p = PositionFromPicture(GAME);
  CaptureStdout();
  const int ok = CheckMove(p, Move{NORMAL_MOVE, c.x, c.y, c.dir}, c.distance);
  EXPECT_EQ(GetCapturedStdout(), c.message);
  EXPECT_EQ(ok, c.ok);
}

const char* const SOURCE_OUT = "Error: Move source is out of bounds !\n";
const char* const TARGET_OUT = "Error: Move target is out of bounds !\n";
const char* const TARGET_EMPTY = "Error: Move target is an empty space !\n";
const char* const NOT_OWNED = "Error: Move source is not owned by active player !\n";

// The order of the checks matters where a move has several faults, since only the first is
// reported. The surrounded stack of height 1 also has the wrong distance 7, yet the message is
// that it is not free; distance 1 with direction 9 reports the distance. Direction 5 goes one
// column right and one row up per step, so two steps from 0,2 reach the life stone at 2,0.
INSTANTIATE_TEST_SUITE_P(
    Movement, MoveCheck,
    ::testing::Values(
        CheckCase{"OntoTheLifeStone", 0, 2, 5, 2, 1, ""},
        CheckCase{"SourceOnCutCorner", 0, 0, 0, 1, 0, SOURCE_OUT},
        CheckCase{"NegativeColumn", -1, 2, 0, 1, 0, SOURCE_OUT},
        CheckCase{"NegativeRow", 3, -1, 0, 1, 0, SOURCE_OUT},
        CheckCase{"ColumnTooLarge", 11, 2, 0, 1, 0, SOURCE_OUT},
        CheckCase{"RowTooLarge", 3, 5, 0, 1, 0, SOURCE_OUT},
        CheckCase{"EmptySource", 1, 2, 0, 1, 0, "Error: Move source is an empty space !\n"},
        CheckCase{"OpponentsStack", 3, 0, 1, 1, 0, NOT_OWNED},
        CheckCase{"LifeStack", 2, 0, 0, 1, 0, NOT_OWNED},
        CheckCase{"SurroundedStack", 5, 2, 0, 7, 0, "Error: Move source is not free !\n"},
        CheckCase{"WrongDistance", 0, 2, 0, 3, 0, "Error: Move distance is 3, but must be 2 !\n"},
        CheckCase{"WrongDistanceBeforeDirection", 0, 2, 9, 1, 0,
                  "Error: Move distance is 1, but must be 2 !\n"},
        CheckCase{"DirectionSix", 0, 2, 6, 2, 0, "Error: Move direction has an illegal value!\n"},
        CheckCase{"DirectionMinusOne", 0, 2, -1, 2, 0,
                  "Error: Move direction has an illegal value!\n"},
        CheckCase{"TargetLeftOfTheArray", 0, 2, 3, 2, 0, TARGET_OUT},
        CheckCase{"TargetOnCutCorner", 0, 2, 4, 2, 0, TARGET_OUT},
        CheckCase{"TargetEmpty", 0, 2, 0, 2, 0, TARGET_EMPTY},
        CheckCase{"TargetEmptyBelow", 0, 2, 1, 2, 0, TARGET_EMPTY}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

TEST_F(RulesTest, MoveOntoAStackTwoSpacesAwayIsAccepted) {
  Position p = PositionFromPicture(GAME);
  // The same move fails as TargetEmpty in the table; this one stack makes it legal, although the
  // space between, 1,2, stays empty.
  p.Board[2][2] = Cell{1, 0, BLACK};
  CaptureStdout();
  EXPECT_EQ(CheckMove(p, Move{NORMAL_MOVE, 0, 2, 0}, 2), 1);
  EXPECT_EQ(GetCapturedStdout(), "");
}

TEST_F(RulesTest, BlackMayMoveOnlyBlackStacks) {
  const Position p = PositionFromPicture(GAME, BLACK);
  CaptureStdout();
  EXPECT_EQ(CheckMove(p, Move{NORMAL_MOVE, 0, 2, 5}, 2), 0);
  // Black's stack of height 1 steps left onto the life stone at 2,0. It prints nothing, so the
  // single captured message belongs to the refused move above.
  EXPECT_EQ(CheckMove(p, Move{NORMAL_MOVE, 3, 0, 3}, 1), 1);
  EXPECT_EQ(GetCapturedStdout(), NOT_OWNED);
}

TEST_F(RulesTest, PlacementsAreCheckedForBoundsAndEmptinessOnly) {
  Position p;
  GenerateEmptyStartPosition(p, CurrentBoardShape());
  CaptureStdout();
  // Direction and distance are not read during setup.
  EXPECT_EQ(CheckMove(p, Move{SETUP_MOVE, 2, 0, 17}, 5), 1);
  EXPECT_EQ(GetCapturedStdout(), "");
  CaptureStdout();
  EXPECT_EQ(CheckMove(p, Move{SETUP_MOVE, 0, 0, 0}, 0), 0);
  EXPECT_EQ(CheckMove(p, Move{SETUP_MOVE, 10, 4, 0}, 0), 0);
  EXPECT_EQ(GetCapturedStdout(), std::string(SOURCE_OUT) + SOURCE_OUT);
  // CheckMove takes the position as const and places nothing, so the space accepted earlier is
  // still empty and has to be filled by hand.
  p.Board[2][0] = Cell{1, 1, LIFE};
  CaptureStdout();
  EXPECT_EQ(CheckMove(p, Move{SETUP_MOVE, 2, 0, 0}, 0), 0);
  EXPECT_EQ(GetCapturedStdout(), "Error: Move source is already occupied!\n");
}

// The phase comes from the position, not from the move's type.
TEST_F(RulesTest, PhaseIsTakenFromThePosition) {
  Position p;
  GenerateEmptyStartPosition(p, CurrentBoardShape());
  CaptureStdout();
  // A nonzero SetupCount makes this a placement: the empty space 5,2 is accepted despite
  // NORMAL_MOVE. In the game below the same kind of empty source is refused despite SETUP_MOVE.
  EXPECT_EQ(CheckMove(p, Move{NORMAL_MOVE, 5, 2, 0}, 3), 1);
  const Position game = PositionFromPicture(GAME);
  EXPECT_EQ(CheckMove(game, Move{SETUP_MOVE, 1, 2, 0}, 0), 0);
  EXPECT_EQ(GetCapturedStdout(), "Error: Move source is an empty space !\n");
}

TEST_F(RulesTest, ActivePlayerOutsideTheTwoSidesIsFatal) {
  Position p = PositionFromPicture(GAME);
  p.ActivePlayer = LIFE;
  // The call runs in a child process, so its exit does not stop the test program; the pattern is
  // matched against standard error, not the output captured elsewhere.
  EXPECT_EXIT(CheckMove(p, Move{NORMAL_MOVE, 0, 2, 5}, 2), ::testing::ExitedWithCode(1),
              "^CheckMove: Active Player must be WHITE or BLACK !\n$");
}

}  // namespace
