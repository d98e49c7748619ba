#include "engine/deepening.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "engine/evaluate.h"
#include "engine/search.h"
#include "engine/stop.h"
#include "engine/weights.h"

namespace {

// A stand-in for the search: the search at depth d evaluates 10 * (d + 1)
// positions, and is exact from exactFrom on. It records the depths asked
// for and checks that each search starts from a count of 0.
struct FakeSearch {
  int exactFrom = MAX_SEARCH_DEPTH + 1;
  int evaluatedPerPly = 10;
  std::vector<int> depths;
  int operator()(int depth) {
    EXPECT_EQ(EvalCount, 0) << "depth " << depth;
    depths.push_back(depth);
    EvalCount = evaluatedPerPly * (depth + 1);
    return depth >= exactFrom ? 1 : 0;
  }
};

DeepeningResult Deepen(int level, int startDepth, FakeSearch& search) {
  return DeepenSearch(level, startDepth, [&](int depth) { return search(depth); });
}

TEST(DeepeningBudget, IsTheLevelAboveFullStrengthForEveryInt) {
  struct Case {
    int level;
    long long budget;
  } cases[] = {{INT_MIN, 0},
               {-1, 0},
               {0, 0},
               {FULL_STRENGTH_LEVEL - 1, 0},
               {FULL_STRENGTH_LEVEL, 0},
               {FULL_STRENGTH_LEVEL + 1, 1},
               {5000, 4000},
               {INT_MAX, static_cast<long long>(INT_MAX) - FULL_STRENGTH_LEVEL}};
  for (const Case& c : cases) EXPECT_EQ(DeepeningBudget(c.level), c.budget) << c.level;
}

// The last search whose count stays below the budget is followed by one
// more; a count equal to the budget ends the deepening.
TEST(DeepenSearch, StopsAfterTheSearchThatReachesTheBudget) {
  struct Case {
    int level, depth, searches;
    long long positions;
  } cases[] = {
      {FULL_STRENGTH_LEVEL + 10, 0, 1, 10},  // 10 reaches 10 at once
      {FULL_STRENGTH_LEVEL + 11, 1, 2, 30},  // 10 < 11, then 20
      {FULL_STRENGTH_LEVEL + 20, 1, 2, 30},  // 20 reaches 20 exactly
      {FULL_STRENGTH_LEVEL + 21, 2, 3, 60},  // one past the edge: one ply more
      {FULL_STRENGTH_LEVEL + 30, 2, 3, 60},
  };
  for (const Case& c : cases) {
    FakeSearch search;
    const DeepeningResult r = Deepen(c.level, 0, search);
    EXPECT_EQ(r.Depth, c.depth) << c.level;
    EXPECT_EQ(r.Searches, c.searches) << c.level;
    EXPECT_EQ(r.Positions, c.positions) << c.level;
    EXPECT_EQ(static_cast<int>(search.depths.size()), c.searches) << c.level;
    EXPECT_EQ(search.depths.back(), c.depth) << c.level;
  }
}

// Levels without a budget search once, at the depth they start from.
TEST(DeepenSearch, LevelsUpToFullStrengthAndNegativeLevelsSearchOnce) {
  for (int level : {INT_MIN, -5000, -1, 0, 1, 999, FULL_STRENGTH_LEVEL}) {
    for (int start : {0, 4, MAX_SEARCH_DEPTH}) {
      FakeSearch search;
      const DeepeningResult r = Deepen(level, start, search);
      EXPECT_EQ(r.Depth, start) << level;
      EXPECT_EQ(r.Searches, 1) << level;
      EXPECT_EQ(search.depths, std::vector<int>{start}) << level;
    }
  }
}

// No budget takes the search past the depth the buffers hold.
TEST(DeepenSearch, PastTheLargestBudgetStopsAtTheDeepestSearch) {
  FakeSearch search;
  const DeepeningResult r = Deepen(INT_MAX, 0, search);
  EXPECT_EQ(r.Depth, MAX_SEARCH_DEPTH);
  EXPECT_EQ(r.Searches, MAX_SEARCH_DEPTH + 1);
  for (int d = 0; d <= MAX_SEARCH_DEPTH; ++d) EXPECT_EQ(search.depths[d], d);

  // The depth of the move before carries over.
  FakeSearch fromFive;
  EXPECT_EQ(Deepen(INT_MAX, 5, fromFive).Searches, MAX_SEARCH_DEPTH - 5 + 1);
  EXPECT_EQ(fromFive.depths.front(), 5);
}

// An exact value is final, and so is a search that evaluated nothing: a
// placement or a pass.
TEST(DeepenSearch, AnExactOrAnEmptySearchIsFinal) {
  FakeSearch exact;
  exact.exactFrom = 2;
  EXPECT_EQ(Deepen(INT_MAX, 0, exact).Depth, 2);

  FakeSearch nothing;
  nothing.evaluatedPerPly = 0;
  const DeepeningResult r = Deepen(INT_MAX, 3, nothing);
  EXPECT_EQ(r.Depth, 3);
  EXPECT_EQ(r.Searches, 1);
  EXPECT_EQ(r.Positions, 0);
}

// EvalCount holds the last search's count afterwards, as the status line
// and the analysis print it.
TEST(DeepenSearch, LeavesTheLastSearchsCountInEvalCount) {
  FakeSearch search;
  Deepen(FULL_STRENGTH_LEVEL + 25, 0, search);
  EXPECT_EQ(EvalCount, 30);
}

// A stop (Ctrl-C) during the search at stopAt: that search is thrown away,
// and the result is the depth before it, one below the start when the stop
// came in the first search.
TEST(DeepenSearch, AStopKeepsTheLastCompletedDepth) {
  struct Case {
    int startDepth, stopAt, depth, searches;
  } cases[] = {{0, 3, 2, 4}, {0, 0, -1, 1}, {4, 4, 3, 1}, {4, 6, 5, 3}};
  for (const Case& c : cases) {
    FakeSearch search;
    const DeepeningResult r =
        DeepenSearch(FULL_STRENGTH_LEVEL + 1000000, c.startDepth, [&](int depth) {
          const int exact = search(depth);
          if (depth == c.stopAt) SearchStopFlag = 1;
          return exact;
        });
    SearchStopFlag = 0;
    EXPECT_EQ(r.StoppedFlag, 1) << c.stopAt;
    EXPECT_EQ(r.Depth, c.depth) << c.stopAt;
    EXPECT_EQ(r.Searches, c.searches) << c.stopAt;
  }
  FakeSearch search;
  EXPECT_EQ(Deepen(FULL_STRENGTH_LEVEL + 25, 0, search).StoppedFlag, 0);
}

}  // namespace
