#pragma once

#include "rules/move_fault.h"
#include "rules/position.h"

// Checks a move that came from outside (typed, loaded or imported) in a
// fixed order; the first failed check gives 0 and its code in fault (the
// caller prints MoveFaultText). The phase comes from p.SetupCount, not from m.Type;
// distance is the number of spaces the move's text names (0 for placements).
int MoveIsOk(const Position& p, const Move& m, int distance, MoveFault& fault);
