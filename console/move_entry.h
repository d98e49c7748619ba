#pragma once

#include <string>

#include "rules/position.h"

// Carries out a typed half-move: placement, stack move or pass, read in the
// square notation of rules/notation.h. Returns 0 when done, else 1 after
// printing why, with result and move untouched.
int DoPlayerMove(std::string& text, const Position& current, Position& result, Move& move);
