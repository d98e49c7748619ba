#pragma once

#include "rules/position.h"

// Checks a move that came from outside (typed, loaded or imported) in a
// fixed order; the first failed check prints its message on standard
// output and gives 0. The phase comes from p.SetupCount, not from m.Type;
// distance is the number of spaces the move's text names (0 for placements).
int MoveIsOk(const Position& p, const Move& m, int distance);
