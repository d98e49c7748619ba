#pragma once

// Positions from real play, for the tests that check a search against a
// plain negamax on every board shape.

#include <cstdlib>
#include <vector>

#include "engine/computer_move.h"
#include "engine/weights.h"
#include "engine_board.h"
#include "rules/end_of_game.h"
#include "rules/movegen.h"
#include "rules/position.h"
#include "rules/start_position.h"

namespace engine_test {

// A game on an xDim by yDim board, from a random start (setupMode 1) or the
// setup phase (0), with the deepest search to compare and the game's seed.
struct PlayedGame {
  int xDim, yDim, setupMode, maxDepth;
  unsigned seed;
};

// Every movement-phase position with a move of a fixed-seed game played at
// depth 1, on the game's board.
inline std::vector<Position> PlayedPositions(const PlayedGame& g, const WeightSet& w) {
  UseBoard(g.xDim, g.yDim);
  std::srand(g.seed);
  Position cur, next;
  if (g.setupMode == 1)
    GenerateRandomStartPosition(cur, CurrentBoardShape());
  else
    GenerateEmptyStartPosition(cur, CurrentBoardShape());
  std::vector<Position> positions;
  ComputerMoveKind kind;
  Move move{};
  while (IsEndPosition(cur) == 0) {
    if (cur.SetupCount == 0 && GetNumMoves(cur) > 0) positions.push_back(cur);
    DoComputerMove(cur, 1, w, next, kind, move);
    cur = next;
  }
  return positions;
}

}  // namespace engine_test
