#pragma once

#include "engine/weights.h"
#include "rules/position.h"

// Calls of EvaluatePosition since the last reset to 0; its users reset it
// before a search and read it afterwards. Nothing else raises it.
extern int EvalCount;

// Gives p a Value seen from the side to move and returns the new EndFlag:
// 1 when no free White or Black stack has a landing direction, and the
// Value is then exact, 1000 times the stone difference. Otherwise the
// Value is the weighted sum of the feature counts plus the random term.
// Draws exactly one random number on every call, exact or not, so that the
// sequence of draws does not depend on the kind of result. Meant for the
// movement phase; reads the board and ActivePlayer, writes only Value and
// EndFlag.
int EvaluatePosition(Position& p, const WeightSet& w);
