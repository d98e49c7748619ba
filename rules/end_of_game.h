#pragma once

#include "rules/position.h"

// 1 when neither side can move a stack; never during setup.
int IsEndPosition(const Position& p);
// The stones in each side's stacks; returns 1 while the game is not over.
int GetScore(const Position& p, int& white, int& black);
