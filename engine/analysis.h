#pragma once

#include <string>

#include "rules/position.h"

// What the analysis of one position found; whoever talks to the user
// formats it.
enum EvaluationStatus {
  EVALUATION_DONE = 0,
  // The game has ended in the position: nothing was searched.
  EVALUATION_GAME_OVER = 1,
  // The position is in its setup phase: nothing was searched.
  EVALUATION_IN_SETUP = 2,
  // SearchStopFlag cut the search short during depth Depth + 1.
  EVALUATION_STOPPED = 3,
};

struct EvaluationReport {
  EvaluationStatus Status = EVALUATION_DONE;
  // For the side to move in the position; an exact value is the stone
  // difference, otherwise the evaluation's scale.
  double Value = 0.0;
  int ExactFlag = 0;
  // 1 when the side to move must pass; BestMove is then PASS_TEXT.
  int PassFlag = 0;
  Move Best{};
  std::string BestMove;
  // The depth of the last completed search and the positions it evaluated.
  int Depth = 0;
  int Positions = 0;
};

// Searches a copy of position for its value for the side to move, the best
// move, the depth and the positions evaluated by the last search.
// With depthFlag 1 depthOrLevel is the search depth (at most 20) and the
// weights are those of full strength; otherwise it is a playing level, and
// the search deepens from 0 by the level's rule (engine/deepening.h).
// Changes nothing but EvalCount and the search buffers. With strong, the
// strong engine searches instead, deepened to the depth or by the level's
// rule, and Positions counts all its depths together.
struct StrongSearcher;
EvaluationReport GetEvaluationInfo(const Position& position, int depthFlag, int depthOrLevel,
                                   StrongSearcher* strong = nullptr);
