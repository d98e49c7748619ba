#include "engine/computer_turn.h"

#include "engine/computer_move.h"
#include "engine/deepening.h"
#include "engine/evaluate.h"
#include "engine/stop.h"
#include "rules/notation.h"

ComputerHalfMove PlayComputerHalfMove(Position& current, const ComputerSettings& settings,
                                      Position& next) {
  ComputerHalfMove result;
  // Every search writes scratch records, and only one that completed is
  // kept, with the exact flag it left on the current position and its count.
  Position tried;
  Move triedMove{};
  std::string triedReport;
  int keptExactFlag = current.ExactFlag;
  int keptCount = 0;
  int keptMoves = 0;
  const DeepeningResult deepening =
      DeepenSearch(settings.Level, settings.StartDepth, [&](int depth) {
        const int n =
            DoComputerMove(current, depth, *settings.Weights, tried, triedReport, triedMove);
        if (SearchStopFlag != 0) return 0;
        next = tried;
        result.Played = triedMove;
        result.Report = triedReport;
        keptExactFlag = current.ExactFlag;
        keptCount = EvalCount;
        keptMoves = n;
        result.KeptFlag = 1;
        return next.ExactFlag;
      });
  result.Depth = deepening.Depth;
  if (deepening.StoppedFlag != 0) {
    result.StoppedFlag = 1;
    current.ExactFlag = keptExactFlag;
    EvalCount = keptCount;
  }
  result.Positions = keptCount;
  if (result.KeptFlag == 0) return result;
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
