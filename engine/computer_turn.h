#pragma once

#include <string>

#include "engine/weights.h"
#include "rules/position.h"

// One whole half-move of the computer, as the console and the protocol play
// it: DoComputerMove deepened by the level's rule (engine/deepening.h),
// keeping the result of the last depth that completed when SearchStopFlag
// cuts a search short.

// What the computer player thinks with.
struct ComputerSettings {
  int Level;
  const WeightSet* Weights;
  // The depth the deepening starts from: the depth the last half-move reached.
  int StartDepth;
};

enum ComputerMoveKind { COMPUTER_PLACES, COMPUTER_MOVES, COMPUTER_PASSES };

struct ComputerHalfMove {
  // 1 when a search completed and its move stands in next; 0 when a stop
  // came before any depth completed, and nothing was played.
  int KeptFlag = 0;
  // 1 when SearchStopFlag ended the thinking; the search at Depth + 1 was
  // cut short.
  int StoppedFlag = 0;
  ComputerMoveKind Kind = COMPUTER_PASSES;
  // X and Y of a placement, or X, Y and Dir of a stack move, as
  // DoComputerMove writes it; unused for a pass.
  Move Played{};
  // The move in the notation ("F3", "A3-C3", PASS_TEXT), and the console's
  // report line of DoComputerMove.
  std::string Text;
  std::string Report;
  // The value of the next position and its exact flag (a stack move only).
  double Value = 0.0;
  int ExactFlag = 0;
  // The last completed depth (the next half-move starts from it) and the
  // positions its search evaluated.
  int Depth = 0;
  int Positions = 0;
};

// Thinks for the side to move in current and writes the position after its
// half-move into next (only when KeptFlag is 1). As DoComputerMove, the
// search's exact flag of the kept depth goes into current.ExactFlag, and
// EvalCount holds the kept search's count. SearchStopFlag is read, never
// cleared: the caller clears it once it has seen the stop.
ComputerHalfMove PlayComputerHalfMove(Position& current, const ComputerSettings& settings,
                                      Position& next);
