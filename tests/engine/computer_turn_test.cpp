#include "engine/computer_turn.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/analysis.h"
#include "engine/computer_move.h"
#include "engine/deepening.h"
#include "engine/evaluate.h"
#include "engine/stop.h"
#include "engine/strong_search.h"
#include "engine_board.h"
#include "rules/end_of_game.h"
#include "rules/movegen.h"
#include "rules/validation.h"

namespace {
using namespace engine_test;

int IsLegal(const Position& p, const Move& m) {
  MoveFault fault;
  return MoveIsOk(p, m, p.Board[m.X][m.Y].Height, fault);
}

// Movement-phase positions with a move, from a fixed-seed game at depth 1
// on the standard board.
std::vector<Position> GamePositions(unsigned seed) {
  UseBoard(11, 5);
  std::srand(seed);
  WeightSet w;
  SetLevel(FULL_STRENGTH_LEVEL, w);
  Position cur, next;
  GenerateEmptyStartPosition(cur, CurrentBoardShape());
  std::vector<Position> positions;
  std::string report;
  Move m{};
  while (IsEndPosition(cur) == 0) {
    if (cur.SetupCount == 0 && GetNumMoves(cur) > 0) positions.push_back(cur);
    DoComputerMove(cur, 1, w, next, report, m);
    cur = next;
  }
  return positions;
}

TEST(PlayComputerHalfMove, PlaysTheStrongEnginesMove) {
  WeightSet w;
  SetLevel(FULL_STRENGTH_LEVEL, w);
  auto searcher = MakeStrongSearcher(1);
  const std::vector<Position> positions = GamePositions(51);
  for (size_t k = 0; k < positions.size(); k += 5) {
    ComputerSettings settings;
    settings.Level = 6000;
    settings.Weights = &w;
    settings.Engine = ENGINE_STRONG;
    settings.Strong = searcher.get();
    Position current = positions[k];
    Position next;
    const ComputerHalfMove r = PlayComputerHalfMove(current, settings, next);
    ASSERT_EQ(r.KeptFlag, 1);
    EXPECT_EQ(r.StoppedFlag, 0);
    EXPECT_EQ(r.Kind, COMPUTER_MOVES);
    ASSERT_EQ(IsLegal(positions[k], r.Played), 1);
    EXPECT_EQ(r.Report, "Tessaly does move: (" + r.Text + ")\n");

    // The same as the strong search by the level's budget, played whole.
    SearchLimits limits;
    limits.PositionBudget = DeepeningBudget(6000);
    const StrongResult s = StrongSearch(*searcher, positions[k], w, limits);
    EXPECT_EQ(r.Value, s.Value);
    EXPECT_EQ(r.ExactFlag, s.ExactFlag);
    EXPECT_EQ(r.Depth, s.Depth);
    EXPECT_EQ(current.ExactFlag, s.ExactFlag);
    Position expected;
    DoMove(positions[k], s.BestMove, expected);
    expected.Value = s.Value;
    expected.ExactFlag = s.ExactFlag;
    EXPECT_TRUE(SamePosition(next, expected));
  }
}

TEST(PlayComputerHalfMove, PlacesWithTheHeuristicWhicheverTheEngine) {
  UseBoard(11, 5);
  WeightSet w;
  SetLevel(FULL_STRENGTH_LEVEL, w);
  auto searcher = MakeStrongSearcher(1);
  Position start;
  GenerateEmptyStartPosition(start, CurrentBoardShape());
  Position nexts[2];
  for (int engine : {ENGINE_CLASSIC, ENGINE_STRONG}) {
    std::srand(7);
    ComputerSettings settings;
    settings.Level = 6000;
    settings.Weights = &w;
    settings.Engine = engine;
    settings.Strong = searcher.get();
    Position current = start;
    const ComputerHalfMove r = PlayComputerHalfMove(current, settings, nexts[engine]);
    EXPECT_EQ(r.Kind, COMPUTER_PLACES);
  }
  EXPECT_TRUE(SamePosition(nexts[0], nexts[1]));
}

// With a time per move the classic engine keeps the last completed depth;
// the deadline is no stop of the user's.
TEST(PlayComputerHalfMove, ThinksWithinATimeWithEitherEngine) {
  WeightSet w;
  SetLevel(FULL_STRENGTH_LEVEL, w);
  auto searcher = MakeStrongSearcher(1);
  const std::vector<Position> positions = GamePositions(52);
  SearchStopFlag = 0;
  for (int engine : {ENGINE_CLASSIC, ENGINE_STRONG}) {
    ComputerSettings settings;
    settings.Level = 1000000000;
    settings.Weights = &w;
    settings.StartDepth = 7;
    settings.Engine = engine;
    settings.Strong = searcher.get();
    settings.Time.MoveTimeMs = 20;
    Position current = positions[0];
    Position next;
    const ComputerHalfMove r = PlayComputerHalfMove(current, settings, next);
    ASSERT_EQ(r.KeptFlag, 1) << engine;
    EXPECT_EQ(r.StoppedFlag, 0) << engine;
    EXPECT_EQ(SearchStopFlag, 0) << engine;
    EXPECT_EQ(IsLegal(positions[0], r.Played), 1) << engine;
    Position expected;
    DoMove(positions[0], r.Played, expected);
    expected.Value = next.Value;
    expected.ExactFlag = next.ExactFlag;
    EXPECT_TRUE(SamePosition(next, expected)) << engine;
  }
}

TEST(GetEvaluationInfo, AnalysesWithTheStrongEngine) {
  UseBoard(11, 5);
  auto searcher = MakeStrongSearcher(1);
  // White's only move ends the game two stones up.
  const Position last = PositionFromPicture(LAST_MOVE);
  for (int depthFlag : {0, 1}) {
    const EvaluationReport r = GetEvaluationInfo(last, depthFlag, 3, searcher.get());
    EXPECT_EQ(r.Status, EVALUATION_DONE);
    EXPECT_EQ(r.ExactFlag, 1);
    EXPECT_EQ(r.Value, 2.0);
    EXPECT_EQ(r.BestMove, "C5-D5");
  }
  // A blocked side passes; the value is seen from it.
  const Position blocked = PositionFromPicture(WHITE_BLOCKED);
  const EvaluationReport r = GetEvaluationInfo(blocked, 0, 5000, searcher.get());
  EXPECT_EQ(r.PassFlag, 1);
  EXPECT_EQ(r.Value, -1.0);
  EXPECT_EQ(r.ExactFlag, 1);
}

}  // namespace
