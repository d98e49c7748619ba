#pragma once

#include "engine/weights.h"
#include "rules/position.h"

// What the computer did with its half-move; the front ends word it.
enum ComputerMoveKind { COMPUTER_PLACES, COMPUTER_MOVES, COMPUTER_PASSES };

// The computer's half-move from position: a placement by the setup
// heuristic, a stack move by the search at the given depth (0 to 20), or a
// pass when the side to move has no move. Fills next completely and writes
// which of the three it was into kind. move receives X and Y of a
// placement, or X, Y and Dir of a stack move; its Type is not written, and
// a pass writes nothing. In the movement phase the search's exact flag goes
// into position.ExactFlag, and so into next, whose Value is the search
// result. Returns GetNumMoves(position).
int DoComputerMove(Position& position, int depth, const WeightSet& w, Position& next,
                   ComputerMoveKind& kind, Move& move);
