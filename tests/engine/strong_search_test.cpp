#include "engine/strong_search.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/computer_move.h"
#include "engine/deepening.h"
#include "engine/evaluate.h"
#include "engine/search.h"
#include "engine/stop.h"
#include "engine/zobrist.h"
#include "engine_board.h"
#include "played_positions.h"
#include "rules/end_of_game.h"
#include "rules/movegen.h"

namespace {
using namespace engine_test;

// The plain full-width negamax the strong search must agree with: the
// value of p for its side to move at the given depth, every child
// searched, ends of the game valued exactly, a pass costing a ply.
double PlainValue(const Position& p, int depth, const WeightSet& w) {
  std::vector<Move> moves(MAX_MOVES);
  const int n = GetPossibleMoves(p, moves.data());
  if (n == 0) {
    if (depth == 0) return p.Value;
    Position pass;
    DoPassMove(p, pass);
    return -PlainValue(pass, depth - 1, w);
  }
  double best = LOW_INIT_VALUE;
  for (int i = 0; i < n; ++i) {
    Position child;
    DoMove(p, moves[i], child);
    const int end = EvaluatePosition(child, w);
    const double v = depth == 0 || end != 0 ? -child.Value : -PlainValue(child, depth - 1, w);
    if (v > best) best = v;
  }
  return best;
}

// The outcome under best play, 1000 times the stone difference seen from
// the side to move, by searching every line to its end; nodes counts down
// the positions it may make, and the result is of no use once it is
// below 0.
double SolvedValue(const Position& p, const WeightSet& w, long& nodes) {
  std::vector<Move> moves(MAX_MOVES);
  const int n = GetPossibleMoves(p, moves.data());
  if (n == 0) {
    Position pass;
    DoPassMove(p, pass);
    return -SolvedValue(pass, w, nodes);
  }
  double best = LOW_INIT_VALUE;
  for (int i = 0; i < n && nodes >= 0; ++i) {
    Position child;
    DoMove(p, moves[i], child);
    --nodes;
    const double v = EvaluatePosition(child, w) != 0 ? -child.Value : -SolvedValue(child, w, nodes);
    if (v > best) best = v;
  }
  return best;
}

// Positions whose whole game tree is no larger than this are solved.
constexpr long SOLVED_NODES = 50000;

int IsListedMove(const Position& p, const Move& m) {
  std::vector<Move> moves(MAX_MOVES);
  const int n = GetPossibleMoves(p, moves.data());
  for (int i = 0; i < n; ++i)
    if (moves[i].X == m.X && moves[i].Y == m.Y && moves[i].Dir == m.Dir) return 1;
  return 0;
}

int SameMoveOf(const Move& a, const Move& b) {
  return a.X == b.X && a.Y == b.Y && a.Dir == b.Dir ? 1 : 0;
}

// Weight sets without a random part: the level's and the two match sets.
std::vector<WeightSet> DeterministicWeights() {
  std::vector<WeightSet> sets(3);
  SetLevel(FULL_STRENGTH_LEVEL, sets[0]);
  FillWeightSet(sets[1], AB_WEIGHT_VALUES[0]);
  FillWeightSet(sets[2], AB_WEIGHT_VALUES[1]);
  return sets;
}

StrongOptions SoundOptions() {
  StrongOptions o;
  o.ReductionsFlag = 0;
  o.DeeperEntriesFlag = 0;
  o.NullMoveFlag = 0;
  o.LateMovePruningFlag = 0;
  o.FutilityFlag = 0;
  return o;
}

class StrongAgainstNegamax : public ::testing::TestWithParam<PlayedGame> {};

TEST_P(StrongAgainstNegamax, FindsTheSameValueAtEveryDepthWithoutUnsoundPrunings) {
  const PlayedGame& g = GetParam();
  auto searcher = MakeStrongSearcher(1);
  searcher->Options = SoundOptions();
  for (const WeightSet& w : DeterministicWeights()) {
    for (const Position& start : PlayedPositions(g, w)) {
      for (int depth = 0; depth <= g.maxDepth; ++depth) {
        Move best{};
        int exact = -1;
        const double value = StrongSearchAtDepth(*searcher, start, w, depth, best, exact);
        ASSERT_EQ(value, -PlainValue(start, depth, w)) << "depth " << depth;
        ASSERT_EQ(IsListedMove(start, best), 1);
      }
    }
  }
}

TEST_P(StrongAgainstNegamax, PlaysLegallyAndIsExactOnlyWhereExact) {
  const PlayedGame& g = GetParam();
  auto searcher = MakeStrongSearcher(1);
  int checked = 0;
  for (const WeightSet& w : DeterministicWeights()) {
    const std::vector<Position> positions = PlayedPositions(g, w);
    // From the end of the game back, solving until a tree is too large.
    int solving = 1;
    for (auto it = positions.rbegin(); it != positions.rend(); ++it) {
      const Position& start = *it;
      long nodes = SOLVED_NODES;
      const double solved = solving == 1 ? SolvedValue(start, w, nodes) : 0.0;
      const int solvable = solving == 1 && nodes >= 0 ? 1 : 0;
      solving = solvable;
      for (int depth = 0; depth <= g.maxDepth + 1; ++depth) {
        Move best{};
        int exact = -1;
        const double value = StrongSearchAtDepth(*searcher, start, w, depth, best, exact);
        ASSERT_EQ(IsListedMove(start, best), 1) << "depth " << depth;
        if (exact == 1 && solvable == 1) {
          ASSERT_EQ(value, -solved) << "depth " << depth;
          ++checked;
        }
      }
      // The game's own deepening stops at an exact value, which must hold.
      SearchLimits limits;
      limits.PositionBudget = 20000;
      const StrongResult r = StrongSearch(*searcher, start, w, limits);
      ASSERT_EQ(IsListedMove(start, r.BestMove), 1);
      EXPECT_EQ(r.BestMove.Type, NORMAL_MOVE);
      if (r.ExactFlag == 1 && solvable == 1) {
        ASSERT_EQ(r.Value, -solved);
        ++checked;
      }
    }
  }
  // Every game ends in positions small enough to solve.
  EXPECT_GT(checked, 0);
}

INSTANTIATE_TEST_SUITE_P(Games, StrongAgainstNegamax,
                         ::testing::Values(PlayedGame{5, 3, 1, 4, 11}, PlayedGame{5, 3, 0, 4, 12},
                                           PlayedGame{7, 3, 1, 3, 13}, PlayedGame{6, 4, 0, 3, 14},
                                           PlayedGame{7, 5, 1, 2, 15}, PlayedGame{11, 5, 0, 2, 16},
                                           PlayedGame{15, 1, 1, 5, 17}, PlayedGame{3, 9, 1, 5, 18},
                                           PlayedGame{15, 2, 1, 2, 19},
                                           PlayedGame{15, 9, 1, 1, 20}));

// The key a move leaves must be the key of the position it makes, removals
// and all, on boards of every shape.
TEST(PositionKeys, FollowEveryMoveAndPass) {
  const PlayedGame games[] = {
      {5, 3, 1, 0, 31}, {11, 5, 0, 0, 32}, {15, 9, 1, 0, 33}, {3, 9, 1, 0, 34}};
  WeightSet w;
  SetLevel(FULL_STRENGTH_LEVEL, w);
  int removals = 0;
  for (const PlayedGame& g : games) {
    for (const Position& p : PlayedPositions(g, w)) {
      const uint64_t key = PositionKey(p);
      std::vector<Move> moves(MAX_MOVES);
      const int n = GetPossibleMoves(p, moves.data());
      for (int i = 0; i < n; ++i) {
        Position child;
        RemovedStacks removed;
        if (DoMoveCountingRemovals(p, moves[i], child, &removed) > 0) ++removals;
        ASSERT_EQ(KeyAfterMove(key, p, moves[i], removed), PositionKey(child));
      }
      Position pass;
      DoPassMove(p, pass);
      ASSERT_EQ(KeyAfterPass(key), PositionKey(pass));
      ASSERT_NE(KeyAfterPass(key), key);
    }
  }
  EXPECT_GT(removals, 0);  // the games did test removals
}

TEST(StrongSearch, IsTheSameForTheSameBudget) {
  WeightSet w;
  SetLevel(FULL_STRENGTH_LEVEL, w);
  const std::vector<Position> positions = PlayedPositions(PlayedGame{11, 5, 0, 0, 41}, w);
  auto first = MakeStrongSearcher(2);
  auto second = MakeStrongSearcher(2);
  SearchLimits limits;
  limits.PositionBudget = 5000;
  for (size_t k = 0; k < positions.size(); k += 7) {
    const StrongResult a = StrongSearch(*first, positions[k], w, limits);
    // The second searcher runs another position in between: nothing may
    // carry over.
    StrongSearch(*second, positions[(k + 3) % positions.size()], w, limits);
    const StrongResult b = StrongSearch(*second, positions[k], w, limits);
    ASSERT_EQ(a.Value, b.Value);
    ASSERT_EQ(a.Positions, b.Positions);
    ASSERT_EQ(a.Depth, b.Depth);
    ASSERT_EQ(a.ExactFlag, b.ExactFlag);
    ASSERT_TRUE(a.BestMove.X == b.BestMove.X && a.BestMove.Y == b.BestMove.Y &&
                a.BestMove.Dir == b.BestMove.Dir);
    EXPECT_EQ(a.StoppedFlag, 0);
  }
}

TEST(StrongSearch, DeepensByTheLevelsRule) {
  WeightSet w;
  SetLevel(FULL_STRENGTH_LEVEL, w);
  const std::vector<Position> positions = PlayedPositions(PlayedGame{11, 5, 0, 0, 42}, w);
  auto searcher = MakeStrongSearcher(1);
  SearchLimits none;
  const StrongResult shallow = StrongSearch(*searcher, positions[0], w, none);
  EXPECT_EQ(shallow.Depth, 0);  // no budget: one search at depth 0
  EXPECT_EQ(shallow.Positions, GetNumMoves(positions[0]));
  // A depth limit below 0 still searches depth 0, so that there is a move.
  SearchLimits below;
  below.PositionBudget = 20000;
  below.MaxDepth = -3;
  const StrongResult least = StrongSearch(*searcher, positions[0], w, below);
  EXPECT_EQ(least.Depth, 0);
  EXPECT_EQ(IsListedMove(positions[0], least.BestMove), 1);
  SearchLimits some;
  some.PositionBudget = 20000;
  const StrongResult deep = StrongSearch(*searcher, positions[0], w, some);
  EXPECT_GT(deep.Depth, 1);
  EXPECT_EQ(deep.StoppedFlag, 0);
  EXPECT_EQ(IsListedMove(positions[0], deep.BestMove), 1);
  // The budget holds for all depths together: the depth that reaches it
  // stops within the children of one node.
  EXPECT_GE(deep.Positions, some.PositionBudget);
  EXPECT_LE(deep.Positions, some.PositionBudget + MAX_MOVES);
}

TEST(StrongSearch, TheLevelsBudgetGrowsWithTheMoves) {
  WeightSet w;
  SetLevel(FULL_STRENGTH_LEVEL, w);
  const std::vector<Position> positions = PlayedPositions(PlayedGame{15, 9, 1, 0, 45}, w);
  for (const Position& p : positions) {
    EXPECT_EQ(StrongLevelBudget(FULL_STRENGTH_LEVEL, p), 0);
    EXPECT_EQ(StrongLevelBudget(-5, p), 0);
    EXPECT_GE(StrongLevelBudget(101000, p), 2 * DeepeningBudget(101000));
    // No overflow at the highest level.
    EXPECT_GT(StrongLevelBudget(INT_MAX, p), DeepeningBudget(INT_MAX));
    for (const Position& q : positions) {
      if (GetNumMoves(q) > GetNumMoves(p)) {
        ASSERT_GE(StrongLevelBudget(101000, q), StrongLevelBudget(101000, p));
      }
    }
  }
}

TEST(StrongSearch, AStopPlaysTheLastCompletedDepth) {
  WeightSet w;
  SetLevel(FULL_STRENGTH_LEVEL, w);
  const std::vector<Position> positions = PlayedPositions(PlayedGame{11, 5, 0, 0, 43}, w);
  auto searcher = MakeStrongSearcher(1);
  StopFlagType stop{1};
  SearchLimits limits;
  limits.PositionBudget = 1000000;
  limits.StopFlag = &stop;
  const StrongResult r = StrongSearch(*searcher, positions[0], w, limits);
  EXPECT_EQ(r.StoppedFlag, 1);
  EXPECT_EQ(r.Depth, 0);
  EXPECT_EQ(IsListedMove(positions[0], r.BestMove), 1);
  Move best{};
  int exact = 0;
  const double value = StrongSearchAtDepth(*searcher, positions[0], w, 0, best, exact);
  EXPECT_EQ(r.Value, value);
}

TEST(StrongSearch, OnlyATimedSearchGoesOnFromTheTableOfTheLast) {
  WeightSet w;
  SetLevel(FULL_STRENGTH_LEVEL, w);
  const std::vector<Position> positions = PlayedPositions(PlayedGame{11, 5, 0, 0, 46}, w);
  auto kept = MakeStrongSearcher(2);
  kept->Options.KeepTableFlag = 1;
  auto fresh = MakeStrongSearcher(2);
  fresh->Options.KeepTableFlag = 1;
  SearchLimits timed;
  timed.Time.MoveTimeMs = 3;
  SearchLimits budget;
  budget.PositionBudget = 5000;
  for (size_t k = 0; k + 1 < positions.size(); k += 5) {
    const StrongResult t = StrongSearch(*kept, positions[k], w, timed);
    ASSERT_EQ(IsListedMove(positions[k], t.BestMove), 1);
    const StrongResult again = StrongSearch(*kept, positions[k + 1], w, timed);
    ASSERT_EQ(IsListedMove(positions[k + 1], again.BestMove), 1);
    // A search by budget starts from nothing, whatever came before.
    const StrongResult a = StrongSearch(*kept, positions[k + 1], w, budget);
    const StrongResult b = StrongSearch(*fresh, positions[k + 1], w, budget);
    ASSERT_EQ(a.Value, b.Value);
    ASSERT_EQ(a.Positions, b.Positions);
    ASSERT_EQ(SameMoveOf(a.BestMove, b.BestMove), 1);
  }
}

TEST(StrongSearch, ATimedSearchReturnsALegalMove) {
  WeightSet w;
  SetLevel(FULL_STRENGTH_LEVEL, w);
  const std::vector<Position> positions = PlayedPositions(PlayedGame{15, 9, 1, 0, 44}, w);
  auto searcher = MakeStrongSearcher(1);
  SearchLimits limits;
  limits.Time.MoveTimeMs = 5;
  for (size_t k = 0; k < positions.size(); k += 11) {
    const StrongResult r = StrongSearch(*searcher, positions[k], w, limits);
    ASSERT_EQ(IsListedMove(positions[k], r.BestMove), 1);
    EXPECT_GE(r.Depth, 0);
  }
}

}  // namespace
