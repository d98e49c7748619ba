#include "engine/computer_move.h"

#include <cstdio>

#include "base/support.h"
#include "engine/search.h"
#include "engine/setup_choice.h"
#include "rules/movegen.h"

int DoComputerMove(Position& position, int depth, const WeightSet& w, Position& next,
                   std::string& report, Move& move) {
  const int n = GetNumMoves(position);
  // Long enough for the longest of the three report lines.
  char line[64];

  if (position.SetupCount != 0) {
    if (n == 0)
      ErrorExit("DoComputerMove: Error: In setup mode and no moves left! (bug in program)\n");
    GetBestSetupMove(position, w, move);
    DoSetupMove(position, move, next);
    std::snprintf(line, sizeof line, "Tessaly does setup move: (%c%i)\n", ColumnLetter(move.X),
                  RowNumber(move.Y));
  } else if (n > 0) {
    const double v = GetBestMove(position, depth, OPEN_BOUND, w, 1, move, position.ExactFlag);
    DoMove(position, move, next);
    next.Value = v;
    std::snprintf(line, sizeof line, "Tessaly does move: (%c%i-%c%i)\n", ColumnLetter(move.X),
                  RowNumber(move.Y), ColumnLetter(TargetX(position, move)),
                  RowNumber(TargetY(position, move)));
  } else {
    next = position;
    next.ActivePlayer = 1 - position.ActivePlayer;
    next.Value = -position.Value;
    std::snprintf(line, sizeof line, "Tessaly is passing\n");
  }
  report = line;
  return n;
}
