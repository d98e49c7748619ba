/*
 * Turns a typed line into a half-move: the position, not the text, decides whether it is read as a
 * placement, a stack move or a pass. The text is parsed first, then checked against the rules, and
 * only then applied.
 */
#include "console/move_entry.h"

#include <cstdio>

#include "rules/movegen.h"
#include "rules/notation.h"
#include "rules/validation.h"

namespace {
int PrintFault(const MoveFault& fault) {
  std::printf("%s", MoveFaultText(fault).c_str());
  return 1;
}
}  // namespace

int DoPlayerMove(std::string& text, const Position& current, Position& result, Move& move) {
  Move entered{SETUP_MOVE, 0, 0, 0};
  int distance = 0;
  MoveFault fault;
  if (current.SetupCount != 0) {
    if (GetPlayerMove(current, text, 1, entered, distance, fault) != 0 ||
        MoveIsOk(current, entered, 0, fault) == 0)
      return PrintFault(fault);
    DoSetupMove(current, entered, result);
    move = entered;
    return 0;
  }
  if (GetNumMoves(current) > 0) {
    // The rule check reads entered and distance, so it may run only after a parse that succeeded;
    // the || keeps that order.
    if (GetPlayerMove(current, text, 0, entered, distance, fault) != 0 ||
        MoveIsOk(current, entered, distance, fault) == 0)
      return PrintFault(fault);
    DoMove(current, entered, result);
    move = entered;
    return 0;
  }
  if (CheckPassMove(text) == 0) {
    // Only Type is set for a pass; the other fields keep the caller's values.
    move.Type = PASS_MOVE;
    DoPassMove(current, result);
    std::printf("No move, PASSING\n");
    return 0;
  }
  std::printf("No more moves, press <return> or type \"pass\" to pass.\n");
  return 1;
}
