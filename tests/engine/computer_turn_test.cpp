#include "engine/computer_turn.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/computer_move.h"
#include "engine/deepening.h"
#include "engine/evaluate.h"
#include "engine/stop.h"
#include "engine_board.h"
#include "rules/end_of_game.h"
#include "rules/movegen.h"
#include "rules/notation.h"
#include "rules/start_position.h"

namespace {
using namespace engine_test;

// A whole game of the computer against itself on the default board: every
// half-move's record agrees with the position it produced, and the depth
// carried from move to move is where the next deepening starts.
TEST(PlayComputerHalfMove, RecordsEveryKindOfHalfMoveOfAGame) {
  UseBoard(11, 5);
  std::srand(77);
  const int level = 3000;
  WeightSet w;
  SetLevel(level, w);
  Position cur, next;
  GenerateEmptyStartPosition(cur, CurrentBoardShape());
  int depth = 0;
  int places = 0, moves = 0, passes = 0;
  for (int n = 0; n < 200 && IsEndPosition(cur) == 0; ++n) {
    const int numMoves = GetNumMoves(cur);
    const bool setup = cur.SetupCount != 0;
    const ComputerHalfMove r = PlayComputerHalfMove(cur, ComputerSettings{level, &w, depth}, next);
    ASSERT_EQ(r.KeptFlag, 1);
    ASSERT_EQ(r.StoppedFlag, 0);
    EXPECT_EQ(r.Positions, EvalCount);
    if (setup) {
      ++places;
      EXPECT_EQ(r.Kind, COMPUTER_PLACES);
      EXPECT_EQ(r.Text, MoveText(cur, r.Played));
      EXPECT_EQ(r.Depth, depth) << "a placement is never searched again";
    } else if (numMoves > 0) {
      ++moves;
      EXPECT_EQ(r.Kind, COMPUTER_MOVES);
      EXPECT_EQ(r.Text, MoveText(cur, r.Played));
      EXPECT_EQ(r.Value, next.Value);
      EXPECT_EQ(r.ExactFlag, next.ExactFlag);
      EXPECT_GE(r.Depth, depth);
      EXPECT_GT(r.Positions, 0);
      Position expected;
      DoMove(cur, r.Played, expected);
      expected.Value = next.Value;
      EXPECT_TRUE(SamePosition(expected, next)) << r.Text;
    } else {
      ++passes;
      EXPECT_EQ(r.Kind, COMPUTER_PASSES);
      EXPECT_EQ(r.Text, PASS_TEXT);
    }
    EXPECT_EQ(r.Report.empty(), false);
    depth = r.Depth;
    cur = next;
  }
  EXPECT_EQ(IsEndPosition(cur), 1);
  EXPECT_EQ(places, 49);
  EXPECT_GT(moves, 0);
  EXPECT_GT(depth, 0) << "the level deepens";
  (void)passes;
}

// A stop that comes before any depth completes plays nothing and leaves the
// position as it was; the depth reported is one below the start.
TEST(PlayComputerHalfMove, AStopBeforeTheFirstDepthKeepsNothing) {
  UseBoard(11, 5);
  const Position start = PositionFromPicture(LAST_MOVE);
  WeightSet w;
  SetLevel(5000, w);
  for (int startDepth : {0, 3}) {
    Position cur = start;
    Position next = start;
    next.Value = 12345.0;
    SearchStopFlag = 1;
    const ComputerHalfMove r =
        PlayComputerHalfMove(cur, ComputerSettings{5000, &w, startDepth}, next);
    SearchStopFlag = 0;
    EXPECT_EQ(r.KeptFlag, 0);
    EXPECT_EQ(r.StoppedFlag, 1);
    EXPECT_EQ(r.Depth, startDepth - 1);
    EXPECT_EQ(next.Value, 12345.0) << "next is written only for a kept move";
    EXPECT_TRUE(SamePosition(cur, start));
  }
}

}  // namespace
