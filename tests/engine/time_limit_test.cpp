#include "engine/time_limit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "engine/evaluate.h"
#include "engine/progress.h"
#include "engine/search.h"
#include "engine/stop.h"
#include "engine/weights.h"

namespace {
using std::chrono::microseconds;

long long Micros(ThinkingClock::duration d) {
  return std::chrono::duration_cast<microseconds>(d).count();
}

TEST(PlanTime, GivesTheTargetAndTheHardDeadline) {
  struct Case {
    ThinkingTime time;
    long long target, hard;  // microseconds after the start
  } cases[] = {
      // A time per move is both, less the margin the stop takes.
      {{100, -1, 0, 0}, 100000 - STOP_MARGIN_US, 100000 - STOP_MARGIN_US},
      // A clock: a thirtieth of it and most of the increment, and up to four
      // times that.
      {{0, 30000, 0, 0}, 1000000, 4000000 - STOP_MARGIN_US},
      {{0, 30000, 1000, 0}, 1750000, 7000000 - STOP_MARGIN_US},
      // The moves to go share the clock instead.
      {{0, 10000, 0, 10}, 1000000, 4000000 - STOP_MARGIN_US},
      // Never more than a share of what is left...
      {{0, 10000, 0, 1}, 4000000 - STOP_MARGIN_US, 4000000 - STOP_MARGIN_US},
      // ...and the tighter of a time per move and a clock.
      {{50, 30000, 0, 0}, 50000 - STOP_MARGIN_US, 50000 - STOP_MARGIN_US},
      {{500, 3000, 0, 0}, 100000, 400000 - STOP_MARGIN_US},
      // A clock run out leaves no time at all.
      {{0, 0, 0, 0}, 0, 0},
  };
  const ThinkingClock::time_point start = ThinkingClock::now();
  for (const Case& c : cases) {
    const TimePlan plan = PlanTime(c.time, start);
    EXPECT_EQ(Micros(plan.Target - start), c.target)
        << c.time.MoveTimeMs << " " << c.time.ClockLeftMs;
    EXPECT_EQ(Micros(plan.Hard - start), c.hard) << c.time.MoveTimeMs << " " << c.time.ClockLeftMs;
  }
}

TEST(PredictNextDepth, GrowsByTheLastRatioWithinLimits) {
  EXPECT_DOUBLE_EQ(PredictNextDepth(0.01, 0.0), 0.04);    // no earlier depth: four times
  EXPECT_DOUBLE_EQ(PredictNextDepth(0.03, 0.01), 0.09);   // the last growth, 3
  EXPECT_DOUBLE_EQ(PredictNextDepth(0.01, 0.01), 0.015);  // at least 1.5
  EXPECT_DOUBLE_EQ(PredictNextDepth(1.0, 0.001), 10.0);   // at most 10
}

// A stand-in for the search: counts positions, and at a depth at or above
// slowFrom keeps ticking the progress, as the evaluation does, until the
// deadline stops it.
struct FakeSearch {
  int slowFrom = 100;
  std::vector<int> depths;
  int operator()(int depth) {
    depths.push_back(depth);
    EvalCount = 10 * (depth + 1);
    if (depth < slowFrom) return 0;
    // Bounded: a search that is never stopped gives up after ten seconds.
    for (int i = 0; i < 100000 && SearchStopFlag == 0; ++i) {
      ProgressTick();
      std::this_thread::sleep_for(microseconds(100));
    }
    return 0;
  }
};

TEST(DeepenSearchInTime, WithoutATimeFollowsTheLevel) {
  FakeSearch timed, plain;
  const ThinkingTime none;
  const DeepeningResult a =
      DeepenSearchInTime(FULL_STRENGTH_LEVEL + 25, none, 1, [&](int d) { return timed(d); });
  const DeepeningResult b =
      DeepenSearch(FULL_STRENGTH_LEVEL + 25, 1, [&](int d) { return plain(d); });
  EXPECT_EQ(timed.depths, plain.depths);
  EXPECT_EQ(a.Depth, b.Depth);
  EXPECT_EQ(a.Positions, b.Positions);
}

TEST(DeepenSearchInTime, StopsARunningSearchAtTheDeadlineAndKeepsTheLastDepth) {
  SearchStopFlag = 0;
  FakeSearch search;
  search.slowFrom = 3;
  ThinkingTime time;
  time.MoveTimeMs = 20;
  const DeepeningResult r = DeepenSearchInTime(0, time, 0, [&](int d) { return search(d); });
  EXPECT_EQ(r.StoppedFlag, 1);
  EXPECT_EQ(r.Depth, 2);
  EXPECT_EQ(search.depths, (std::vector<int>{0, 1, 2, 3}));
  // The deadline's stop is taken back; a Ctrl-C would have stayed.
  EXPECT_EQ(SearchStopFlag.load(), 0);
  EXPECT_EQ(SearchDeadlineArmed, 0);
}

TEST(DeepenSearchInTime, EndsAtAnExactResultOrTheDepthLimit) {
  struct ExactAt2 {
    int operator()(int depth) {
      EvalCount = 1;
      return depth >= 2 ? 1 : 0;
    }
  } exact;
  ThinkingTime time;
  time.MoveTimeMs = 10000;
  EXPECT_EQ(DeepenSearchInTime(0, time, 0, exact).Depth, 2);
  EXPECT_EQ(DeepenSearchInTime(0, time, MAX_SEARCH_DEPTH, exact).Depth, MAX_SEARCH_DEPTH);
}

}  // namespace
