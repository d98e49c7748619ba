/*
 * Plays one half-move for the computer: SetupCount and the number of moves select placement,
 * search or pass, and each branch fills next and report.
 */
#include "engine/computer_move.h"

#include "base/support.h"
#include "engine/search.h"
#include "engine/setup_choice.h"
#include "rules/movegen.h"
#include "rules/notation.h"

int DoComputerMove(Position& position, int depth, const WeightSet& w, Position& next,
                   std::string& report, Move& move) {
  const int n = GetNumMoves(position);
  // Checked before n, since having no move means a pass only after setup.
  if (position.SetupCount != 0) {
    if (n == 0)
      ErrorExit("DoComputerMove: Error: In setup mode and no moves left! (bug in program)\n");
    GetBestSetupMove(position, w, move);
    DoSetupMove(position, move, next);
    // "setup move" is the program's own wording for a placement.
    report = "Tessaly does setup move: (" + MoveText(position, move) + ")\n";
  } else if (n > 0) {
    // Must precede DoMove: the search writes position.ExactFlag, which next takes over.
    const double v = GetBestMove(position, depth, OPEN_BOUND, w, 1, move, position.ExactFlag);
    DoMove(position, move, next);
    next.Value = v;
    report = "Tessaly does move: (" + MoveText(position, move) + ")\n";
  } else {
    DoPassMove(position, next);
    report = "Tessaly is passing\n";
  }
  return n;
}
