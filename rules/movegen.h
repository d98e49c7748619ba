#pragma once

#include "rules/position.h"

// Places one stone on (m.X, m.Y): a life stone while SetupCount > 1, else a
// stone of the placing side. The movement phase always begins with White.
void DoSetupMove(const Position& prev, const Move& m, Position& next);
// Moves the stack on (m.X, m.Y) in m.Dir onto the stack Height spaces away
// and removes every group cut off from the life stones. Does not validate.
void DoMove(const Position& prev, const Move& m, Position& next);
// During setup the empty spaces, afterwards the stack moves of the side to
// move; 0 after setup means that side must pass.
int GetNumMoves(const Position& p);
// Lists the stack moves of the side to move, rows from the top, columns from
// the left, directions 0 to 5. moves needs room for MAX_MOVES entries.
int GetPossibleMoves(const Position& p, Move* moves);
