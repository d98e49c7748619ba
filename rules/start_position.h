#pragma once

#include "rules/position.h"

// The empty board of the setup phase, White to place first.
void GenerateEmptyStartPosition(Position& p);
// One stone on every space, drawn at random, in the movement phase.
void GenerateRandomStartPosition(Position& p);
