#pragma once

#include <functional>

// The deepening rule of the computer's thinking, shared by the game, the
// analysis and the benchmark: above the full-strength level a move is
// searched again one ply deeper while the last search stayed within the
// level's budget of evaluated positions (level - FULL_STRENGTH_LEVEL).

// The positions one search may evaluate before the deepening stops; 0 for
// every level up to FULL_STRENGTH_LEVEL and for negative levels. Formed
// without the subtraction's overflow for any int level.
long long DeepeningBudget(int level);

// 1 when a search at depth that evaluated `evaluated` positions and ended
// with exactFlag is to be followed by one a ply deeper. A search that
// evaluated nothing (a placement or a pass) or found an exact value is
// final, and no search goes beyond MAX_SEARCH_DEPTH.
int ShouldDeepen(int level, long long evaluated, int depth, int exactFlag);

struct DeepeningResult {
  // The depth of the last search that completed, whose result stands; one
  // less than the start depth when a stop came before any completed.
  int Depth;
  // Searches made, and the positions they evaluated together.
  int Searches;
  long long Positions;
  // 1 when SearchStopFlag ended the deepening: the search at Depth + 1 was
  // cut short, and its result must be thrown away.
  int StoppedFlag;
};

// One search at the given depth; returns its exact flag. EvalCount is 0
// when it starts and holds its evaluated positions when it returns. A
// search that SearchStopFlag cut short should not keep what it found.
using DepthSearch = std::function<int(int depth)>;

// Runs search from startDepth, and again one ply deeper while ShouldDeepen
// says so. The caller keeps what each search found: the last one is the
// result, at the returned Depth.
DeepeningResult DeepenSearch(int level, int startDepth, const DepthSearch& search);
