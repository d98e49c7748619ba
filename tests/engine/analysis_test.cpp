/*
 * Checks the report of GetEvaluationInfo by turning it into one line of text and comparing that
 * with a fixed string or with a line built from a search run separately. The fixed strings cover
 * exact results, where the report counts in stones. The separate searches cover inexact ones on a
 * middle-game position from a seeded self-play game. Both sides of such a comparison go through
 * the global EvalCount and the global rand state, so the order of resetting, searching and reading
 * matters.
 */
#include "engine/analysis.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/computer_move.h"
#include "engine/deepening.h"
#include "engine/evaluate.h"
#include "engine/search.h"
#include "engine_board.h"
#include "rules/movegen.h"
#include "rules/notation.h"

namespace {
using namespace engine_test;

// The report's facts on one line, so a case compares them all at once;
// the analysis itself prints nothing.
std::string Analyse(const Position& p, int depthFlag, int number,
                    EvaluationStatus expected = EVALUATION_DONE) {
  // The capture has to be closed by GetCapturedStdout before the next one starts, so nothing may
  // return between these two calls.
  testing::internal::CaptureStdout();
  const EvaluationReport r = GetEvaluationInfo(p, depthFlag, number);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(r.Status, expected);
  if (r.Status != EVALUATION_DONE) return "";
  char text[200];
  std::snprintf(text, sizeof text, "value %.2f exact %i pass %i move %s depth %i positions %i",
                r.Value, r.ExactFlag, r.PassFlag, r.BestMove.c_str(), r.Depth, r.Positions);
  return text;
}

Position LastMove() {
  UseBoard(11, 5);
  return PositionFromPicture(LAST_MOVE);
}

Position WhiteBlocked() {
  UseBoard(11, 5);
  return PositionFromPicture(WHITE_BLOCKED);
}

// With depthFlag 1 the number is a depth and is reported as given; with 0 it is a level, and level
// 5000 still reports depth 0 because the first search is already exact.
TEST(GetEvaluationInfo, PrintsAnExactResultAsAStoneDifference) {
  struct Case {
    Position (*build)();
    int depthFlag, number;
    const char* text;
  } cases[] = {
      {LastMove, 1, 0, "value 2.00 exact 1 pass 0 move C5-D5 depth 0 positions 1"},
      {LastMove, 1, 3, "value 2.00 exact 1 pass 0 move C5-D5 depth 3 positions 1"},
      {LastMove, 0, 5000, "value 2.00 exact 1 pass 0 move C5-D5 depth 0 positions 1"},
      // Seen from the blocked side, which loses by one stone.
      {WhiteBlocked, 1, 0, "value -1.00 exact 1 pass 1 move PASS depth 0 positions 1"},
      {WhiteBlocked, 0, 5000, "value -1.00 exact 1 pass 1 move PASS depth 0 positions 1"},
  };
  for (const Case& c : cases) {
    const Position p = c.build();
    const Position before = p;
    EXPECT_EQ(Analyse(p, c.depthFlag, c.number), c.text);
    // The comparison is byte by byte, so even a changed ExactFlag or Value in the caller's
    // position would fail.
    EXPECT_TRUE(SamePosition(p, before));
  }
}

TEST(GetEvaluationInfo, RefusesAnEndedGameAndTheSetup) {
  UseBoard(11, 5);
  // After C5-D5.
  const Position ended = PositionFromPicture(R"(
    .  .  .  W2 L  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .)");
  // The caller shows the score.
  EXPECT_EQ(Analyse(ended, 0, 5000, EVALUATION_GAME_OVER), "");
  Position setup;
  GenerateEmptyStartPosition(setup, CurrentBoardShape());
  EXPECT_EQ(Analyse(setup, 1, 2, EVALUATION_IN_SETUP), "");
}

// A position of the movement phase on the default board, reached by a
// fixed-seed game of the computer against itself.
Position MiddleGame() {
  UseBoard(11, 5);
  std::srand(2024);
  WeightSet w;
  SetLevel(1000, w);
  Position cur, next;
  GenerateEmptyStartPosition(cur, CurrentBoardShape());
  ComputerMoveKind kind;
  Move m{};
  // The setup on this board takes 49 placements, so 6 half-moves of the movement phase follow. The
  // checks below make sure a move is left to analyse, as a blocked or ended position would give no
  // search.
  for (int i = 0; i < 49 + 6; ++i) {
    DoComputerMove(cur, 1, w, next, kind, m);
    cur = next;
  }
  EXPECT_EQ(cur.SetupCount, 0);
  EXPECT_GT(GetNumMoves(cur), 0);
  return cur;
}

std::string Line(double value, const Position& p, const Move& m, int depth, int count) {
  char text[200];
  std::snprintf(text, sizeof text, "value %.2f exact 0 pass 0 move %s depth %i positions %i", value,
                MoveText(p, m).c_str(), depth, count);
  return text;
}

// One search at the given depth with full-strength weights.
TEST(GetEvaluationInfo, SearchesOnceAtTheGivenDepth) {
  const Position p = MiddleGame();
  for (int depth : {0, 1, 3}) {
    WeightSet w;
    SetLevel(1000, w);
    Position copy = p;
    Move m{};
    // GetBestMove is called directly here, without the deepening that starts each search from 0,
    // so the counter is reset by hand.
    EvalCount = 0;
    const double v = GetBestMove(copy, depth, OPEN_BOUND, w, 1, m, copy.ExactFlag);
    ASSERT_EQ(copy.ExactFlag, 0);
    const int count = EvalCount;
    // GetBestMove gives the value as the opponent sees it, the report as the side to move does,
    // hence the minus sign.
    EXPECT_EQ(Analyse(p, 1, depth), Line(-v, p, m, depth, count));
    // An analysis that added to the old count instead of starting anew would leave twice the
    // number here.
    EXPECT_EQ(EvalCount, count);
  }
}

// In level mode the search deepens from 0 by the level's rule; up to the
// full-strength level one search at depth 0.
TEST(GetEvaluationInfo, DeepensUntilTheLevelsBudgetIsSpent) {
  const Position p = MiddleGame();
  for (int level : {800, 1000, 1500, 5000, 20000}) {
    WeightSet w;
    SetLevel(level, w);
    double v = 0.0;
    Move m{};
    Position copy = p;
    std::srand(5);
    const int depth = DeepenSearch(level, 0, [&](int searchDepth) {
                        v = GetBestMove(copy, searchDepth, OPEN_BOUND, w, 1, m, copy.ExactFlag);
                        return copy.ExactFlag;
                      }).Depth;
    ASSERT_EQ(copy.ExactFlag, 0);
    // Level 1500 is in neither branch: its budget of 500 positions allows more than one search,
    // but no particular depth is demanded.
    if (level <= 1000) {
      EXPECT_EQ(depth, 0);
    } else if (level >= 5000) {
      EXPECT_GT(depth, 1);
    }
    // The line is built before Analyse runs, because the analysis overwrites EvalCount.
    const std::string expected = Line(-v, p, m, depth, EvalCount);
    // The same seed as before the first search, so any random draws come out alike in both runs.
    std::srand(5);
    EXPECT_EQ(Analyse(p, 0, level), expected) << level;
  }
}

}  // namespace
