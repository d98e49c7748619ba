#pragma once

#include "rules/position.h"

// The empty board of shape for the setup phase, White to place first.
void GenerateEmptyStartPosition(Position& p, const BoardShape& shape);
// One stone on every space of shape, drawn at random, in the movement
// phase.
void GenerateRandomStartPosition(Position& p, const BoardShape& shape);
