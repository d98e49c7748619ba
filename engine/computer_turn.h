#pragma once

#include <string>

#include "engine/computer_move.h"
#include "engine/strong_search.h"
#include "engine/time_limit.h"
#include "engine/weights.h"
#include "rules/position.h"

// One whole half-move of the computer, as the console and the protocol play
// it: DoComputerMove deepened by the level's rule (engine/deepening.h), or
// within a thinking time (engine/time_limit.h), keeping the result of the
// last depth that completed when SearchStopFlag or the deadline cuts a
// search short; or, with the strong engine, its own deepening
// (engine/strong_search.h) under the same rules.

// What the computer player thinks with.
struct ComputerSettings {
  int Level = 0;
  const WeightSet* Weights = nullptr;
  // The depth the deepening starts from: the depth the last half-move
  // reached. With a time set the classic engine starts from 0, and the
  // strong one always does.
  int StartDepth = 0;
  int Engine = ENGINE_CLASSIC;
  ThinkingTime Time{};  // nothing set: the level's count of positions rules
  // The strong engine's buffers and table; needed with ENGINE_STRONG.
  StrongSearcher* Strong = nullptr;
};

struct ComputerHalfMove {
  // 1 when a search completed and its move stands in next; 0 when a stop
  // came before any depth completed, and nothing was played.
  int KeptFlag = 0;
  // 1 when SearchStopFlag ended the thinking; the search at Depth + 1 was
  // cut short. The deadline of a thinking time is no such stop.
  int StoppedFlag = 0;
  ComputerMoveKind Kind = COMPUTER_PASSES;
  // X and Y of a placement, or X, Y and Dir of a stack move, as
  // DoComputerMove writes it; unused for a pass.
  Move Played{};
  // The move in the notation ("F3", "A3-C3", PASS_TEXT).
  std::string Text;
  // The value of the next position and its exact flag (a stack move only).
  double Value = 0.0;
  int ExactFlag = 0;
  // The last completed depth (the next half-move starts from it) and the
  // positions its search evaluated.
  int Depth = 0;
  int Positions = 0;
};

// The engine and thinking time the settings choose (GlobCfg.Engine,
// MoveTimeMs, HashMb), written into settings.
void UseChosenEngine(ComputerSettings& settings);
// The strong engine's searcher when the settings choose it, else null: what
// the analysis takes, so that it searches with the engine the game uses.
StrongSearcher* ChosenStrongSearcher();

// Thinks for the side to move in current and writes the position after its
// half-move into next (only when KeptFlag is 1). As DoComputerMove, the
// search's exact flag of the kept depth goes into current.ExactFlag, and
// EvalCount holds the kept search's count. SearchStopFlag is read, never
// cleared: the caller clears it once it has seen the stop.
ComputerHalfMove PlayComputerHalfMove(Position& current, const ComputerSettings& settings,
                                      Position& next);
