/*
 * Turns settings and a position into one finished half-move of the computer. PlayComputerHalfMove
 * sends a stack move of the strong engine to StrongHalfMove and runs everything else through
 * DoComputerMove, once per depth, keeping the last search that completed. Both paths leave the
 * exact flag in current and the count in the global EvalCount. SearchStopFlag is shared with
 * whoever stops the thinking and is only read here.
 */
#include "engine/computer_turn.h"

#include <climits>

#include "base/settings.h"
#include "engine/computer_move.h"
#include "engine/deepening.h"
#include "engine/evaluate.h"
#include "engine/stop.h"
#include "rules/movegen.h"
#include "rules/notation.h"

namespace {
// The strong engine's stack move: always a completed depth, as its depth 0
// is never stopped.
ComputerHalfMove StrongHalfMove(Position& current, const ComputerSettings& settings,
                                Position& next) {
  SearchLimits limits;
  limits.PositionBudget = StrongLevelBudget(settings.Level, current);
  limits.Time = settings.Time;
  limits.StopFlag = &SearchStopFlag;
  const StrongResult r = StrongSearch(*settings.Strong, current, *settings.Weights, limits);
  ComputerHalfMove result;
  result.KeptFlag = 1;
  // A stop counts only while SearchStopFlag is still set, so a search ended by its deadline
  // reports 0.
  result.StoppedFlag = r.StoppedFlag != 0 && SearchStopFlag != 0 ? 1 : 0;
  result.Kind = COMPUTER_MOVES;
  // As DoComputerMove writes a move: X, Y and Dir only.
  result.Played.X = r.BestMove.X;
  result.Played.Y = r.BestMove.Y;
  result.Played.Dir = r.BestMove.Dir;
  current.ExactFlag = r.ExactFlag;
  // current.ExactFlag is set before this so that next takes it over; Value follows, as next is
  // filled here.
  DoMove(current, result.Played, next);
  next.Value = r.Value;
  result.Text = MoveText(current, result.Played);
  result.Value = r.Value;
  result.ExactFlag = r.ExactFlag;
  result.Depth = r.Depth;
  // Clamped before the cast: 3,000,000,000 positions are reported as INT_MAX, not as a wrapped
  // number.
  const long long counted = r.Positions < INT_MAX ? r.Positions : INT_MAX;
  result.Positions = static_cast<int>(counted);
  EvalCount = result.Positions;
  return result;
}
}  // namespace

StrongSearcher* ChosenStrongSearcher() {
  return GlobCfg.Engine == ENGINE_STRONG ? &GameStrongSearcher(GlobCfg.HashMb) : nullptr;
}

void UseChosenEngine(ComputerSettings& settings) {
  settings.Engine = GlobCfg.Engine;
  settings.Strong = ChosenStrongSearcher();
  settings.Time = ThinkingTime{};
  settings.Time.MoveTimeMs = GlobCfg.MoveTimeMs;
}

ComputerHalfMove PlayComputerHalfMove(Position& current, const ComputerSettings& settings,
                                      Position& next) {
  if (settings.Engine == ENGINE_STRONG && settings.Strong != nullptr && current.SetupCount == 0 &&
      GetNumMoves(current) > 0)
    return StrongHalfMove(current, settings, next);
  ComputerHalfMove result;
  // Every search writes scratch records, and only one that completed is
  // kept, with the exact flag it left on the current position and its count.
  Position tried;
  Move triedMove{};
  ComputerMoveKind triedKind;  // the kept search's kind follows below
  int keptExactFlag = current.ExactFlag;
  int keptCount = 0;
  int keptMoves = 0;
  const int startDepth = TimeIsSet(settings.Time) != 0 ? 0 : settings.StartDepth;
  const DeepeningResult deepening =
      DeepenSearchInTime(settings.Level, settings.Time, startDepth, [&](int depth) {
        const int n =
            DoComputerMove(current, depth, *settings.Weights, tried, triedKind, triedMove);
        // A cut search leaves before the copies, so next and the kept values still belong to the
        // depth before it.
        if (SearchStopFlag != 0) return 0;
        next = tried;
        result.Played = triedMove;
        keptExactFlag = current.ExactFlag;
        keptCount = EvalCount;
        keptMoves = n;
        result.KeptFlag = 1;
        return next.ExactFlag;
      });
  result.Depth = deepening.Depth;
  if (deepening.StoppedFlag != 0) {
    // A deadline's stop has been taken back; only another stop stands.
    result.StoppedFlag = SearchStopFlag != 0 ? 1 : 0;
    // The cut search has overwritten both. With depths 0 to 4 complete and a stop in 5, they go
    // back to what depth 4 left.
    current.ExactFlag = keptExactFlag;
    EvalCount = keptCount;
  }
  result.Positions = keptCount;
  if (result.KeptFlag == 0) return result;
  // Kind is worked out from current and keptMoves, because a cut search may have overwritten
  // triedKind.
  if (current.SetupCount != 0) {
    result.Kind = COMPUTER_PLACES;
    result.Text = MoveText(current, result.Played);
  } else if (keptMoves > 0) {
    result.Kind = COMPUTER_MOVES;
    result.Text = MoveText(current, result.Played);
    result.Value = next.Value;
    result.ExactFlag = next.ExactFlag;
  } else {
    result.Kind = COMPUTER_PASSES;
    result.Text = PASS_TEXT;
  }
  return result;
}
