/*
 * Checks the text form of moves in both directions: player text read into a Move, and moves
 * written back as squares. Parsing cases go through ReadMove, which prints the fault's message to
 * stdout, so a test captures the output first and then compares message, return code and filled-in
 * fields together. The remaining tests call the pass check, the direction finder and the text
 * writers directly. Squares pair a column letter with a row counted from the bottom, while Y
 * counts from the top, so on the five-row board A3 is X 0, Y 5 - 3 = 2.
 */
#include "rules/notation.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "rules/movegen.h"
#include "rules/start_position.h"
#include "rules/test_board.h"

namespace {

using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStdout;

// Reads the move and prints the fault's message as the console does, so
// the cases below compare the bytes a user sees.
int ReadMove(std::string& text, int setupFlag, Move& move, int& distance) {
  // The fault starts out as an error on purpose: a successful read has to reset it to
  // MOVE_FAULT_NONE, or the check that result and code agree fails. A refusal in turn must not
  // leave MOVE_FAULT_NONE behind.
  MoveFault fault;
  fault.Code = MOVE_FAULT_TARGET_EMPTY;
  const int result = GetPlayerMove(EmptyPosition(), text, setupFlag, move, distance, fault);
  EXPECT_EQ(result == 0, fault.Code == MOVE_FAULT_NONE);
  std::printf("%s", MoveFaultText(fault).c_str());
  return result;
}

const char* const INCOMPLETE = "Error: Incomplete Input!\n";

// Expected outcome of one stack move text. In refused rows y, dir and distance are fillers that
// the test never looks at.
struct ParseCase {
  const char* text;
  int x, y, dir, distance;  // x -1: refused with message
  const char* message;
};

// WithParamInterface adds the parameter without being a test class itself, so RulesTest stays the
// single fixture base.
class StackMoveText : public RulesTest, public ::testing::WithParamInterface<ParseCase> {};

TEST_P(StackMoveText, IsReadOrRefusedWithItsMessage) {
  const ParseCase& c = GetParam();
  std::string text = c.text;
  // The -1 values are sentinels: after a refusal, distance and Dir must still hold them, which
  // shows that neither was written.
  Move move{-1, -1, -1, -1};
  int distance = -1;
  CaptureStdout();
  const int result = ReadMove(text, 0, move, distance);
  EXPECT_EQ(GetCapturedStdout(), c.message);
  if (c.x < 0) {
    EXPECT_EQ(result, 1);
    EXPECT_EQ(distance, -1);
    EXPECT_EQ(move.Dir, -1);
    return;
  }
  EXPECT_EQ(result, 0);
  EXPECT_EQ(move.Type, NORMAL_MOVE);
  EXPECT_EQ(move.X, c.x);
  EXPECT_EQ(move.Y, c.y);
  EXPECT_EQ(move.Dir, c.dir);
  EXPECT_EQ(distance, c.distance);
}

// A target is reachable when the column and row steps fit one of six lines. A3-C5 goes from (0,2)
// to (2,0), steps +2 and -2, hence direction 5 and distance 2; A3-C4 has steps +2 and -1 and is
// refused. Separators may be missing or repeated, and text after the target is ignored.
// Upper-casing subtracts 32, so '{' (123) is reported as '[' (91), but a row character is reported
// as typed ('a'). A newline where a row number is due gives the incomplete message, not a row
// fault.
INSTANTIATE_TEST_SUITE_P(
    DefaultBoard, StackMoveText,
    ::testing::Values(
        ParseCase{"a3-c3", 0, 2, 0, 2, ""}, ParseCase{"A3-C3", 0, 2, 0, 2, ""},
        ParseCase{"A3 C3", 0, 2, 0, 2, ""}, ParseCase{"A3C3", 0, 2, 0, 2, ""},
        ParseCase{"A3 - - C3", 0, 2, 0, 2, ""}, ParseCase{"A3-C3 xyz", 0, 2, 0, 2, ""},
        ParseCase{"  A3-C3", 0, 2, 0, 2, ""}, ParseCase{"A3-C5", 0, 2, 5, 2, ""},
        ParseCase{"C3-B2", 2, 2, 2, 1, ""}, ParseCase{"C3-C2", 2, 2, 1, 1, ""},
        ParseCase{"C3-C4", 2, 2, 4, 1, ""}, ParseCase{"C3-A3", 2, 2, 3, 2, ""},
        ParseCase{"a1-e5", 0, 4, 5, 4, ""}, ParseCase{"K3-K1", 10, 2, 1, 2, ""},
        ParseCase{"A3-A3", -1, 0, 0, 0,
                  "Error: Target space 'A3' can not be reached by source tower 'A3'!\n"},
        ParseCase{"A3-C4", -1, 0, 0, 0,
                  "Error: Target space 'C4' can not be reached by source tower 'A3'!\n"},
        ParseCase{"a1-k5", -1, 0, 0, 0,
                  "Error: Target space 'K5' can not be reached by source tower 'A1'!\n"},
        ParseCase{"z3-c3", -1, 0, 0, 0,
                  "Error: Column letter ('Z') of source tower is not valid! (Range: A-K)\n"},
        ParseCase{"L3-C3", -1, 0, 0, 0,
                  "Error: Column letter ('L') of source tower is not valid! (Range: A-K)\n"},
        ParseCase{"@3-C3", -1, 0, 0, 0,
                  "Error: Column letter ('@') of source tower is not valid! (Range: A-K)\n"},
        // Every code above 96 is shifted, not just the letters.
        ParseCase{"{3-C3", -1, 0, 0, 0,
                  "Error: Column letter ('[') of source tower is not valid! (Range: A-K)\n"},
        ParseCase{"pass", -1, 0, 0, 0,
                  "Error: Column letter ('P') of source tower is not valid! (Range: A-K)\n"},
        ParseCase{"A6-C3", -1, 0, 0, 0,
                  "Error: Row number ('6') of source tower is not valid! (Range: 1-5)\n"},
        ParseCase{"A0-C3", -1, 0, 0, 0,
                  "Error: Row number ('0') of source tower is not valid! (Range: 1-5)\n"},
        ParseCase{"Aa-C3", -1, 0, 0, 0,
                  "Error: Row number ('a') of source tower is not valid! (Range: 1-5)\n"},
        ParseCase{"A3-Z3", -1, 0, 0, 0,
                  "Error: Column letter ('Z') of target space is not valid! (Range: A-K)\n"},
        ParseCase{"A3-C9", -1, 0, 0, 0,
                  "Error: Row number ('9') of target space is not valid! (Range: 1-5)\n"},
        ParseCase{"", -1, 0, 0, 0, INCOMPLETE}, ParseCase{"   ", -1, 0, 0, 0, INCOMPLETE},
        ParseCase{"A", -1, 0, 0, 0, INCOMPLETE}, ParseCase{"A3", -1, 0, 0, 0, INCOMPLETE},
        ParseCase{"A3-", -1, 0, 0, 0, INCOMPLETE}, ParseCase{"A3-C", -1, 0, 0, 0, INCOMPLETE},
        ParseCase{"A\n3", -1, 0, 0, 0, INCOMPLETE}, ParseCase{"A3-C\n", -1, 0, 0, 0, INCOMPLETE}));

// The parser writes the capitals back into the string it was handed, so a caller's text changes;
// the tail after the target keeps its case.
TEST_F(RulesTest, ColumnLettersAreUpperCasedInTheCallersText) {
  std::string text = "a3-c3 xyz";
  Move move{};
  int distance = 0;
  ASSERT_EQ(ReadMove(text, 0, move, distance), 0);
  EXPECT_EQ(text, "A3-C3 xyz");
}

// With the setup flag set, reading ends after the first square, so A3-C3 succeeds as A3 and
// distance stays untouched. The type is SETUP_MOVE even when the text is refused.
TEST_F(RulesTest, PlacementTextIsOneSquare) {
  struct Case {
    const char* text;
    int ok, x, y;
    const char* message;
  } cases[] = {
      {"A3", 1, 0, 2, ""},
      {"A3-C3", 1, 0, 2, ""},
      {"c5", 1, 2, 0, ""},
      {" k1?", 1, 10, 4, ""},
      {"A", 0, 0, 0, INCOMPLETE},
      {"", 0, 0, 0, INCOMPLETE},
      {"M1", 0, 0, 0, "Error: Column letter ('M') of source tower is not valid! (Range: A-K)\n"},
      {"B7", 0, 0, 0, "Error: Row number ('7') of source tower is not valid! (Range: 1-5)\n"}};
  for (const Case& c : cases) {
    std::string text = c.text;
    Move move{-1, -1, -1, -1};
    int distance = -1;
    CaptureStdout();
    const int result = ReadMove(text, 1, move, distance);
    EXPECT_EQ(GetCapturedStdout(), c.message) << c.text;
    // The return code is 0 for success and 1 for refusal, the reverse of the table's ok column.
    EXPECT_EQ(result, c.ok ? 0 : 1) << c.text;
    EXPECT_EQ(move.Type, SETUP_MOVE) << c.text;
    EXPECT_EQ(distance, -1) << c.text;
    if (c.ok) {
      EXPECT_EQ(move.X, c.x) << c.text;
      EXPECT_EQ(move.Y, c.y) << c.text;
    }
  }
}

// The move begins as SETUP_MOVE, so NORMAL_MOVE afterwards can come only from the refused call.
TEST_F(RulesTest, RefusedStackMoveTextStillHasTheNormalType) {
  std::string text = "z3-c3";
  Move move{SETUP_MOVE, 0, 0, 0};
  int distance = 0;
  CaptureStdout();
  EXPECT_EQ(ReadMove(text, 0, move, distance), 1);
  // Ends the capture and drops the text; googletest allows just one stdout capture at a time.
  GetCapturedStdout();
  EXPECT_EQ(move.Type, NORMAL_MOVE);
}

// ReadMove builds its position anew on each call, so the dimensions have to be set before the
// first one. With nine rows, e9 is Y 0 and e1 is Y 8, giving distance 8 in direction 1.
TEST_F(RulesTest, RowNumbersFollowTheBoardHeight) {
  GlobCfg.BoardXDim = 15;
  GlobCfg.BoardYDim = 9;
  std::string text = "A7-C8";
  Move move{};
  int distance = 0;
  CaptureStdout();
  EXPECT_EQ(ReadMove(text, 0, move, distance), 1);
  text = "A0";
  EXPECT_EQ(ReadMove(text, 1, move, distance), 1);
  // A single capture spans both refused reads, so their messages arrive joined in call order.
  EXPECT_EQ(GetCapturedStdout(),
            "Error: Target space 'C8' can not be reached by source tower 'A7'!\n"
            "Error: Row number ('0') of source tower is not valid! (Range: 1-9)\n");
  text = "e9-e1";
  EXPECT_EQ(ReadMove(text, 0, move, distance), 0);
  EXPECT_EQ(move.X, 4);
  EXPECT_EQ(move.Y, 0);
  EXPECT_EQ(move.Dir, 1);
  EXPECT_EQ(distance, 8);
  text = "o5";
  EXPECT_EQ(ReadMove(text, 1, move, distance), 0);
  EXPECT_EQ(move.X, 14);
}

// 0 means a match. Comparison covers at most four characters and ends early with the text, so
// "pas" and even the empty string match, as does "passing". Leading spaces are not skipped.
TEST(PassText, FirstFourCharactersMatchPassInEitherCase) {
  struct Case {
    const char* text;
    int result;
  } cases[] = {{"", 0},      {"p", 0},       {"Pa", 0},  {"PASS", 0},    {"pass", 0},
               {"PaSs", 0},  {"passing", 0}, {"pas", 0}, {"PASSxyz", 0}, {"pxss", 1},
               {" pass", 1}, {"A3-C3", 1},   {"x", 1},   {"pasx", 1}};
  for (const Case& c : cases) EXPECT_EQ(CheckPassMove(c.text), c.result) << "'" << c.text << "'";
}

// Directions 0 to 5 step (+1,0), (0,+1), (-1,+1), (-1,0), (0,-1) and (+1,-1). Equal steps of the
// same sign, such as (2,2) to (3,3), are therefore on no line, and neither is a space with itself.
TEST_F(RulesTest, DirectionBetweenTwoSpacesFollowsTheSixLines) {
  struct Case {
    int fromX, fromY, toX, toY, dir, distance;  // dir -1: not on a line
  } cases[] = {{0, 2, 2, 2, 0, 2},   {2, 2, 2, 3, 1, 1},  {2, 2, 1, 3, 2, 1},  {2, 2, 0, 2, 3, 2},
               {2, 2, 2, 1, 4, 1},   {0, 4, 4, 0, 5, 4},  {0, 2, 0, 2, -1, 0}, {0, 2, 2, 1, -1, 0},
               {0, 4, 10, 0, -1, 0}, {2, 2, 3, 3, -1, 0}, {2, 2, 1, 1, -1, 0}};
  for (const Case& c : cases) {
    int distance = -1;
    EXPECT_EQ(DirectionBetween(c.fromX, c.fromY, c.toX, c.toY, distance), c.dir)
        << c.fromX << "," << c.fromY << " to " << c.toX << "," << c.toY;
    // Off a line the caller's distance must keep its old value, here -1, whatever the table row
    // holds.
    EXPECT_EQ(distance, c.dir < 0 ? -1 : c.distance);
  }
}

// A Move stores no distance, so the target text depends on the position: the stack at A3 has
// height 2, and direction 0 takes it from X 0 to X 2, column C.
TEST_F(RulesTest, MoveTextIsASquareInSetupAndSourceToTargetAfterwards) {
  Position setup = EmptyPosition();
  setup.SetupCount = 4;
  EXPECT_EQ(MoveText(setup, Move{SETUP_MOVE, 5, 2, 0}), "F3");
  const Position p = PositionFromPicture(R"(
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    W2 L  B  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .)");
  EXPECT_EQ(MoveText(p, Move{NORMAL_MOVE, 0, 2, 0}), "A3-C3");
  // The last argument is the board height, which turns Y 0 into row 9 - 0 = 9.
  EXPECT_EQ(SquareText(14, 0, 9), "O9");
}

}  // namespace
