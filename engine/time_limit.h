#pragma once

#include <chrono>

#include "engine/deepening.h"

// Thinking time for both engines. Without a time set the level's count of
// evaluated positions rules, exactly as before; with one, the computer
// deepens while the next depth is predicted to finish within its target
// time, and a search still running at the hard deadline is stopped
// through SearchStopFlag, as Ctrl-C stops it: the last completed depth's
// move is played.

using ThinkingClock = std::chrono::steady_clock;

// What the player is given. A time per move, a game clock, or both (the
// tighter one rules); nothing set when MoveTimeMs is 0 and ClockLeftMs
// is negative.
struct ThinkingTime {
  int MoveTimeMs = 0;    // time per move, 0 for none
  int ClockLeftMs = -1;  // time left on the game clock, negative for none
  int IncrementMs = 0;   // added to the clock after each move
  int MovesToGo = 0;     // moves the clock must last for, 0 when unknown
};

inline int TimeIsSet(const ThinkingTime& t) {
  return t.MoveTimeMs > 0 || t.ClockLeftMs >= 0 ? 1 : 0;
}

// The plan for one move: the target the deepening aims at, and the hard
// deadline at which a running search is stopped.
struct TimePlan {
  ThinkingClock::time_point Start;
  ThinkingClock::time_point Target;
  ThinkingClock::time_point Hard;
};

// Reaching the stop takes the search a little while after the deadline
// passes; the deadline is set this much before the time runs out.
constexpr int STOP_MARGIN_US = 1500;

TimePlan PlanTime(const ThinkingTime& t, ThinkingClock::time_point start);

// 1 when a depth that takes `predicted` seconds, begun now, is expected
// to finish by the plan's target.
int NextDepthFits(const TimePlan& plan, double predictedSeconds);

// The time the next depth is predicted to take, from the times of the
// last two completed ones (0 when there was none before the last).
double PredictNextDepth(double lastSeconds, double previousSeconds);

// The hard deadline of the classic search, checked from ProgressTick,
// every PROGRESS_TICK_POSITIONS evaluations: when armed and passed, it sets
// SearchStopFlag and DeadlinePassedFlag.
void ArmSearchDeadline(ThinkingClock::time_point hard);
void DisarmSearchDeadline();
extern int SearchDeadlineArmed;
extern int DeadlinePassedFlag;
void CheckSearchDeadline();

// DeepenSearch within a time, best begun at depth 0, whose search is never
// stopped: from startDepth, one ply deeper while the
// next depth is predicted to fit the plan, stopped at its hard deadline;
// a search that evaluated nothing or found an exact value is final, and no
// search goes beyond MAX_SEARCH_DEPTH. Without a time set, DeepenSearch by
// the level. The stop flag is cleared again after a deadline stop, so the
// caller sees StoppedFlag 1 and SearchStopFlag 0; a stop from elsewhere
// is left standing. As with DeepenSearch, the caller keeps what each
// completed search found.
DeepeningResult DeepenSearchInTime(int level, const ThinkingTime& time, int startDepth,
                                   const DepthSearch& search);
