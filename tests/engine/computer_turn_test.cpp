/*
 * Tests PlayComputerHalfMove, which plays one half-move with either engine and returns a record of
 * it beside the new position. The cases compare that record with the position, with the rules and
 * with a strong search run separately, and check how a user's stop and a time limit differ. The
 * analysis with the strong engine is tested at the end. SearchStopFlag, EvalCount and the rand
 * state are global, so cases that depend on them set them first, and the stop is cleared again
 * after use.
 */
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
#include "rules/notation.h"
#include "rules/start_position.h"
#include "rules/validation.h"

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
  // The cap only keeps a faulty game from running forever; if it were reached, the check for an
  // end position after the loop would fail.
  for (int n = 0; n < 200 && IsEndPosition(cur) == 0; ++n) {
    // Both facts are read before the half-move, as they decide which kind of record is expected.
    const int numMoves = GetNumMoves(cur);
    const bool setup = cur.SetupCount != 0;
    const ComputerHalfMove r = PlayComputerHalfMove(cur, ComputerSettings{level, &w, depth}, next);
    ASSERT_EQ(r.KeptFlag, 1);
    ASSERT_EQ(r.StoppedFlag, 0);
    // After a deepening the counter holds the last search's count, so the record gives that and
    // not the sum over all depths.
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
      // Only the value is filled in by hand. The comparison is byte by byte, so the board, the
      // side to move and the exact flag must come out right from DoMove alone.
      expected.Value = next.Value;
      EXPECT_TRUE(SamePosition(expected, next)) << r.Text;
    } else {
      ++passes;
      EXPECT_EQ(r.Kind, COMPUTER_PASSES);
      EXPECT_EQ(r.Text, PASS_TEXT);
    }
    // The next half-move starts from this depth, which is why a move's depth may not fall below
    // it.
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
    // A value no search here would give, so any write to next shows up.
    next.Value = 12345.0;
    // Raised before the call, so the half-move must respect a stop that is already pending and not
    // clear it on entry. Starting at 0 it then reports depth -1, starting at 3 depth 2.
    SearchStopFlag = 1;
    const ComputerHalfMove r =
        PlayComputerHalfMove(cur, ComputerSettings{5000, &w, startDepth}, next);
    // The flag is global and would stop the searches of the following cases too.
    SearchStopFlag = 0;
    EXPECT_EQ(r.KeptFlag, 0);
    EXPECT_EQ(r.StoppedFlag, 1);
    EXPECT_EQ(r.Depth, startDepth - 1);
    EXPECT_EQ(next.Value, 12345.0) << "next is written only for a kept move";
    EXPECT_TRUE(SamePosition(cur, start));
  }
}

// The strong engine and the thinking time in the computer's half-move.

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
  ComputerMoveKind kind;
  Move m{};
  while (IsEndPosition(cur) == 0) {
    // Stored before the computer moves, because the search writes its exact flag into cur.
    if (cur.SetupCount == 0 && GetNumMoves(cur) > 0) positions.push_back(cur);
    DoComputerMove(cur, 1, w, next, kind, m);
    cur = next;
  }
  return positions;
}

TEST(PlayComputerHalfMove, PlaysTheStrongEnginesMove) {
  WeightSet w;
  SetLevel(FULL_STRENGTH_LEVEL, w);
  auto searcher = MakeStrongSearcher(1);
  const std::vector<Position> positions = GamePositions(51);
  // Every fifth position is enough to cover the game from its first move to its end phase without
  // searching all of it twice.
  for (size_t k = 0; k < positions.size(); k += 5) {
    ComputerSettings settings;
    settings.Level = 6000;
    settings.Weights = &w;
    settings.Engine = ENGINE_STRONG;
    settings.Strong = searcher.get();
    // A copy, since the half-move writes the exact flag into the position it gets, while the
    // stored one is still needed for the comparison search.
    Position current = positions[k];
    Position next;
    const ComputerHalfMove r = PlayComputerHalfMove(current, settings, next);
    ASSERT_EQ(r.KeptFlag, 1);
    EXPECT_EQ(r.StoppedFlag, 0);
    EXPECT_EQ(r.Kind, COMPUTER_MOVES);
    ASSERT_EQ(IsLegal(positions[k], r.Played), 1);
    EXPECT_EQ(r.Text, MoveText(positions[k], r.Played));

    // The same as the strong search by the level's budget, played whole.
    SearchLimits limits;
    limits.PositionBudget = StrongLevelBudget(6000, positions[k]);
    // The same searcher is used a second time, so equal results also require that the first search
    // leaves nothing behind that changes the second.
    const StrongResult s = StrongSearch(*searcher, positions[k], w, limits);
    EXPECT_EQ(r.Value, s.Value);
    EXPECT_EQ(r.ExactFlag, s.ExactFlag);
    EXPECT_EQ(r.Depth, s.Depth);
    EXPECT_EQ(current.ExactFlag, s.ExactFlag);
    Position expected;
    DoMove(positions[k], s.BestMove, expected);
    expected.Value = s.Value;
    // The stored position never received this search's flag, so unlike in the classic game above
    // it has to be set by hand along with the value.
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
    // Seeded anew for each engine, so that both placements draw the same random numbers and must
    // agree to the last byte.
    std::srand(7);
    ComputerSettings settings;
    settings.Level = 6000;
    settings.Weights = &w;
    settings.Engine = engine;
    settings.Strong = searcher.get();
    Position current = start;
    // The engine constant serves as the index, so the two constants have to be 0 and 1.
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
  // Cleared first, so that finding it still 0 afterwards shows the deadline did not raise it.
  SearchStopFlag = 0;
  for (int engine : {ENGINE_CLASSIC, ENGINE_STRONG}) {
    ComputerSettings settings;
    // By the classic rule this level allows 999999000 positions, so within 20 ms the budget is not
    // what ends the search.
    settings.Level = 1000000000;
    settings.Weights = &w;
    // Starting this deep, the first search may not finish in time, yet a move has to be kept.
    settings.StartDepth = 7;
    settings.Engine = engine;
    settings.Strong = searcher.get();
    settings.Time.MoveTimeMs = 20;
    Position current = positions[0];
    Position next;
    const ComputerHalfMove r = PlayComputerHalfMove(current, settings, next);
    ASSERT_EQ(r.KeptFlag, 1) << engine;
    EXPECT_EQ(r.StoppedFlag, 0) << engine;
    EXPECT_EQ(SearchStopFlag.load(), 0) << engine;
    EXPECT_EQ(IsLegal(positions[0], r.Played), 1) << engine;
    Position expected;
    DoMove(positions[0], r.Played, expected);
    // Value and flag are taken from the result itself, because how far the search gets in 20 ms
    // depends on the machine. Only the effect of the move on the position is compared.
    expected.Value = next.Value;
    expected.ExactFlag = next.ExactFlag;
    EXPECT_TRUE(SamePosition(next, expected)) << engine;
  }
}

// The searcher passed as the last argument selects the strong engine. The number 3 is a level in
// the first round and a depth in the second, and both must find the same proved result, given in
// stones as with the classic engine.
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
