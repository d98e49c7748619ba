#include "engine/analysis.h"

#include <climits>

#include "base/support.h"
#include "engine/deepening.h"
#include "engine/evaluate.h"
#include "engine/progress.h"
#include "engine/search.h"
#include "engine/stop.h"
#include "engine/strong_search.h"
#include "engine/weights.h"
#include "rules/end_of_game.h"
#include "rules/movegen.h"
#include "rules/notation.h"

EvaluationReport GetEvaluationInfo(const Position& position, int depthFlag, int depthOrLevel,
                                   StrongSearcher* strong) {
  EvaluationReport report;
  // Step 1. A copy, so the game stays as it is.
  Position copy = position;
  const int n = GetNumMoves(copy);

  // Step 2. Nothing to search once the game is over or still in setup.
  if (IsEndPosition(copy) == 1) {
    report.Status = EVALUATION_GAME_OVER;
    return report;
  }
  if (copy.SetupCount != 0) {
    report.Status = EVALUATION_IN_SETUP;
    return report;
  }

  // Step 3. A blocked side passes; the other side can move, or the game
  // would be over.
  const int passFlag = n == 0 ? 1 : 0;
  if (passFlag == 1) copy.ActivePlayer = 1 - copy.ActivePlayer;

  // Step 4. Weights of its own; the level weight set stays untouched. A
  // fixed depth is searched at full strength, whose level has no budget to
  // deepen with; a level deepens from 0 by the level's rule.
  const int level = depthFlag == 1 ? FULL_STRENGTH_LEVEL : depthOrLevel;
  WeightSet w;
  SetLevel(level, w);
  // The buffers hold no more levels than this.
  const int startDepth = depthFlag == 1 ? Max(0, Min(depthOrLevel, MAX_SEARCH_DEPTH)) : 0;

  // Step 5. The search, deepened while the level's budget lasts.
  Move move{};
  double v = 0.0;
  BeginThinking();
  DeepeningResult result{};
  if (strong != nullptr) {
    SearchLimits limits;
    limits.PositionBudget = depthFlag == 1 ? LLONG_MAX : StrongLevelBudget(level, copy);
    limits.MaxDepth = depthFlag == 1 ? startDepth : MAX_STRONG_DEPTH;
    limits.StopFlag = &SearchStopFlag;
    const StrongResult r = StrongSearch(*strong, copy, w, limits);
    v = r.Value;
    move = r.BestMove;
    copy.ExactFlag = r.ExactFlag;
    result.Depth = r.Depth;
    result.StoppedFlag = r.StoppedFlag;
    EvalCount = static_cast<int>(r.Positions < INT_MAX ? r.Positions : INT_MAX);
  } else {
    result = DeepenSearch(level, startDepth, [&](int searchDepth) {
      ReportDepth(searchDepth);
      v = GetBestMove(copy, searchDepth, OPEN_BOUND, w, 1, move, copy.ExactFlag);
      return copy.ExactFlag;
    });
  }
  EndThinking();
  report.Depth = result.Depth;
  report.Positions = EvalCount;
  if (result.StoppedFlag != 0) {
    report.Status = EVALUATION_STOPPED;
    return report;
  }

  // Step 6. An exact value is a stone difference, seen from the side to
  // move in the given position.
  report.ExactFlag = copy.ExactFlag != 0 ? 1 : 0;
  if (report.ExactFlag != 0) v = v / EXACT_VALUE_SCALE;
  report.PassFlag = passFlag;
  if (passFlag == 1) {
    report.Value = v;
    report.BestMove = PASS_TEXT;
  } else {
    report.Value = -v;
    report.Best = move;
    report.BestMove = MoveText(copy, move);
  }
  return report;
}
