#include "engine/time_limit.h"

#include <algorithm>

#include "engine/evaluate.h"
#include "engine/search.h"
#include "engine/stop.h"

namespace {
// Without a count of the moves still to come, a clock is spread over this
// many; most of an increment is spent on the move it comes with.
constexpr int CLOCK_MOVES = 30;
constexpr double INCREMENT_SHARE = 0.75;
// A move on the clock may run to this many times its target, and never
// past this share of what is left.
constexpr double HARD_OVER_TARGET = 4.0;
constexpr double HARD_SHARE_OF_CLOCK = 0.4;
// Each depth costs about this many times the one before, until two
// depths have been timed.
constexpr double DEFAULT_GROWTH = 4.0;
constexpr double MIN_GROWTH = 1.5;
constexpr double MAX_GROWTH = 10.0;
// Times this short say nothing about the growth.
constexpr double MIN_TIMED_SECONDS = 0.0002;

ThinkingClock::time_point HardDeadline;

using Micros = std::chrono::microseconds;
}  // namespace

int SearchDeadlineArmed = 0;
int DeadlinePassedFlag = 0;

TimePlan PlanTime(const ThinkingTime& t, ThinkingClock::time_point start) {
  long long target = -1;
  long long hard = -1;
  if (t.MoveTimeMs > 0) {
    target = 1000LL * t.MoveTimeMs;
    hard = target;
  }
  if (t.ClockLeftMs >= 0) {
    const long long left = 1000LL * t.ClockLeftMs;
    const long long moves = t.MovesToGo > 0 ? t.MovesToGo : CLOCK_MOVES;
    long long share = left / moves + static_cast<long long>(INCREMENT_SHARE * 1000 * t.IncrementMs);
    long long limit = static_cast<long long>(HARD_SHARE_OF_CLOCK * left) + 1000LL * t.IncrementMs;
    limit = std::min(limit, left);
    share = std::min(share, limit);
    const long long over = std::min(static_cast<long long>(HARD_OVER_TARGET * share), limit);
    target = target < 0 ? share : std::min(target, share);
    hard = hard < 0 ? over : std::min(hard, over);
  }
  hard = std::max(0LL, hard - STOP_MARGIN_US);
  target = std::min(target, hard);
  return TimePlan{start, start + Micros(target), start + Micros(hard)};
}

int NextDepthFits(const TimePlan& plan, double predictedSeconds) {
  const auto finish = ThinkingClock::now() + Micros(static_cast<long long>(predictedSeconds * 1e6));
  return finish <= plan.Target ? 1 : 0;
}

double PredictNextDepth(double lastSeconds, double previousSeconds) {
  double growth = DEFAULT_GROWTH;
  if (previousSeconds >= MIN_TIMED_SECONDS)
    growth = std::clamp(lastSeconds / previousSeconds, MIN_GROWTH, MAX_GROWTH);
  return lastSeconds * growth;
}

void ArmSearchDeadline(ThinkingClock::time_point hard) {
  HardDeadline = hard;
  DeadlinePassedFlag = 0;
  SearchDeadlineArmed = 1;
}

void DisarmSearchDeadline() { SearchDeadlineArmed = 0; }

void CheckSearchDeadline() {
  if (SearchDeadlineArmed == 0 || ThinkingClock::now() < HardDeadline) return;
  DeadlinePassedFlag = 1;
  SearchStopFlag = 1;
}

DeepeningResult DeepenSearchInTime(int level, const ThinkingTime& time, int startDepth,
                                   const DepthSearch& search) {
  if (TimeIsSet(time) == 0) return DeepenSearch(level, startDepth, search);
  const TimePlan plan = PlanTime(time, ThinkingClock::now());
  DeepeningResult result{startDepth, 0, 0, 0};
  double last = 0.0;
  double previous = 0.0;
  for (int depth = startDepth;; ++depth) {
    const auto begin = ThinkingClock::now();
    // A search at depth 0 always completes, so that a deepening from 0
    // has a move to play.
    if (depth > 0) ArmSearchDeadline(plan.Hard);
    EvalCount = 0;
    const int exactFlag = search(depth);
    DisarmSearchDeadline();
    ++result.Searches;
    result.Positions += EvalCount;
    if (SearchStopFlag != 0) {
      if (DeadlinePassedFlag != 0) SearchStopFlag = 0;
      result.Depth = depth - 1;
      result.StoppedFlag = 1;
      return result;
    }
    result.Depth = depth;
    previous = last;
    last = std::chrono::duration<double>(ThinkingClock::now() - begin).count();
    if (EvalCount == 0 || exactFlag != 0 || depth >= MAX_SEARCH_DEPTH) return result;
    if (NextDepthFits(plan, PredictNextDepth(last, previous)) == 0) return result;
  }
}
