/*
 * Turns engine results into console lines on standard output. A switch on the status or the kind
 * picks one fixed wording, and a value outside the listed cases prints nothing.
 */
#include "console/report_text.h"

#include <cstdio>

void PrintEvaluationReport(const EvaluationReport& report) {
  switch (report.Status) {
    case EVALUATION_GAME_OVER:
      std::printf("The game has already ended in this position!\n");
      return;
    case EVALUATION_IN_SETUP:
      // "availible" is the program's wording, kept as it is.
      std::printf("Evaluation during setup is not availible!\n");
      return;
    case EVALUATION_STOPPED:
      // The printed depth is one above the reported one: a Depth of 4 gives "during depth 5".
      std::printf("Evaluation stopped during depth %i.\n", report.Depth + 1);
      return;
    case EVALUATION_DONE:
      std::printf("The %svalue is %.2f, best move: %s  (depth: %i, Evaluated pos.: %i)\n",
                  report.ExactFlag != 0 ? "exact " : "", report.Value, report.BestMove.c_str(),
                  report.Depth, report.Positions);
      return;
  }
}

void PrintComputerMove(const ComputerHalfMove& move) {
  // Tested before Kind, so without a kept move neither the kind nor the text is looked at.
  if (move.KeptFlag == 0) return;
  switch (move.Kind) {
    case COMPUTER_PLACES:
      // "setup move" is the program's own wording for a placement.
      std::printf("Tessaly does setup move: (%s)\n", move.Text.c_str());
      return;
    case COMPUTER_MOVES:
      std::printf("Tessaly does move: (%s)\n", move.Text.c_str());
      return;
    case COMPUTER_PASSES:
      std::printf("Tessaly is passing\n");
      return;
  }
}
