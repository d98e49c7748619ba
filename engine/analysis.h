#pragma once

#include "rules/position.h"

// Searches a copy of position and prints its value for the side to move,
// the best move, the depth and the positions evaluated by the last search.
// With depthFlag 1 depthOrLevel is the search depth (at most 20) and the
// weights are those of full strength; otherwise it is a playing level, and
// the search deepens from 0 by the level's rule (engine/deepening.h).
// Changes nothing but EvalCount and the search buffers. Returns
// EVALUATION_GAME_OVER, after saying so, when the game has ended in
// position: the caller, which prints boards and scores, shows the score.
constexpr int EVALUATION_DONE = 0;
constexpr int EVALUATION_GAME_OVER = 1;
int GetEvaluationInfo(const Position& position, int depthFlag, int depthOrLevel);
