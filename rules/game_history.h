#pragma once

#include "rules/position.h"

// The longest legal game on the largest board: one placement per space,
// then at most MAX_SPACES - 1 stack moves (each merges two stacks into one)
// and at most one pass before each of them (a pass is always followed by a
// move of the other side, or the game would be over).
constexpr int MAX_HALF_MOVES = MAX_SPACES + 2 * (MAX_SPACES - 1);
constexpr int MAX_HISTORY = MAX_HALF_MOVES + 1;

// The record of one game. Index 0 = start position, index n = position
// after n half-moves; MoveList[n] is the half-move played in
// PositionList[n] (not written for a pass).
struct GameHistory {
  Position PositionList[MAX_HISTORY];
  Move MoveList[MAX_HISTORY];
  int MaxMoveNr;
};
