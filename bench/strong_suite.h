#pragma once

// The search benchmark of the strong engine: the positions of the classic
// suite, searched by the strong engine's deepening to fixed depths and by
// the budgets of fixed levels, with a table of the default size. Its
// figures change only when the behaviour of the strong engine, or of what
// it calls, changes; the classic suite's stay as they are.

#include <climits>

#include "bench/bench_suite.h"
#include "engine/strong_search.h"

namespace bench {

constexpr int STRONG_SUITE_DEPTHS[] = {2, 4};
constexpr int STRONG_SUITE_LEVELS[] = {3000, 11000};

inline void RecordStrong(SuiteResult& r, const StrongResult& s) {
  RecordChoice(r, s.BestMove, s.Value, s.ExactFlag, s.Depth);
  r.Positions += s.Positions;
}

inline SuiteResult RunStrongSuiteSearches(const SuiteStarts& starts, StrongSearcher& searcher) {
  SuiteResult r;
  WeightSet full;
  SetLevel(FULL_STRENGTH_LEVEL, full);
  int k = 0;
  for (const SuiteBoard& b : SUITE_BOARDS) {
    UseSuiteBoard(b);
    for (const Position& start : starts.Of[k]) {
      for (int depth : STRONG_SUITE_DEPTHS) {
        SearchLimits limits;
        limits.PositionBudget = LLONG_MAX;
        limits.MaxDepth = depth;
        RecordStrong(r, StrongSearch(searcher, start, full, limits));
      }
      for (int level : STRONG_SUITE_LEVELS) {
        SearchLimits limits;
        limits.PositionBudget = StrongLevelBudget(level, start);
        RecordStrong(r, StrongSearch(searcher, start, full, limits));
      }
    }
    ++k;
  }
  return r;
}

inline SuiteResult RunStrongSearchSuite() {
  const std::unique_ptr<StrongSearcher> searcher = MakeStrongSearcher(DEFAULT_HASH_MB);
  return RunStrongSuiteSearches(MakeSuiteStarts(), *searcher);
}

}  // namespace bench
