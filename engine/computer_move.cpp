/*
 * Plays one half-move by the phase of the position and its move count: a setup placement, a
 * searched stack move or a pass.
 */
#include "engine/computer_move.h"

#include "base/support.h"
#include "engine/search.h"
#include "engine/setup_choice.h"
#include "rules/movegen.h"

int DoComputerMove(Position& position, int depth, const WeightSet& w, Position& next,
                   ComputerMoveKind& kind, Move& move) {
  const int n = GetNumMoves(position);
  if (position.SetupCount != 0) {
    if (n == 0)
      ErrorExit("DoComputerMove: Error: In setup mode and no moves left! (bug in program)\n");
    GetBestSetupMove(position, w, move);
    DoSetupMove(position, move, next);
    kind = COMPUTER_PLACES;
  } else if (n > 0) {
    const double v = GetBestMove(position, depth, OPEN_BOUND, w, 1, move, position.ExactFlag);
    DoMove(position, move, next);
    // Comes after DoMove, which fills next completely; the exact flag had to be in position before
    // it.
    next.Value = v;
    kind = COMPUTER_MOVES;
  } else {
    DoPassMove(position, next);
    kind = COMPUTER_PASSES;
  }
  return n;
}
