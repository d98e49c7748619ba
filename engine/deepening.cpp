/*
 * Repeats a search one ply deeper each time until ShouldDeepen refuses the next depth or
 * SearchStopFlag is raised, adding up the positions of all searches.
 */
#include "engine/deepening.h"

#include "engine/evaluate.h"
#include "engine/search.h"
#include "engine/stop.h"
#include "engine/weights.h"

long long DeepeningBudget(int level) {
  return level > FULL_STRENGTH_LEVEL ? static_cast<long long>(level) - FULL_STRENGTH_LEVEL : 0;
}

int ShouldDeepen(int level, long long evaluated, int depth, int exactFlag) {
  return evaluated > 0 && evaluated < DeepeningBudget(level) && depth < MAX_SEARCH_DEPTH &&
                 exactFlag == 0
             ? 1
             : 0;
}

StopFlagType SearchStopFlag{0};

DeepeningResult DeepenSearch(int level, int startDepth, const DepthSearch& search) {
  DeepeningResult result{startDepth, 0, 0, 0};
  for (int depth = startDepth;; ++depth) {
    // Counts this search alone, since ShouldDeepen weighs the last search and not the total.
    EvalCount = 0;
    const int exactFlag = search(depth);
    ++result.Searches;
    result.Positions += EvalCount;
    if (StopIsRequested(SearchStopFlag)) {
      // A stop in the first search, say at startDepth 3, gives Depth 2: nothing completed.
      result.Depth = depth - 1;
      result.StoppedFlag = 1;
      return result;
    }
    result.Depth = depth;
    if (ShouldDeepen(level, EvalCount, depth, exactFlag) == 0) return result;
  }
}
