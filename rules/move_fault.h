#pragma once

#include <string>

// Why a move that came from outside was refused: the rules hand back a code
// with the few facts its message names, and whoever talks to the user
// writes the message (MoveFaultText) in the program's own words.
enum MoveFaultCode {
  MOVE_FAULT_NONE = 0,
  // The notation (GetPlayerMove).
  MOVE_FAULT_INCOMPLETE_INPUT,
  MOVE_FAULT_BAD_COLUMN,
  MOVE_FAULT_BAD_ROW,
  MOVE_FAULT_TARGET_UNREACHABLE,
  // The rules (MoveIsOk), in the order they are checked.
  MOVE_FAULT_SOURCE_OUT_OF_BOUNDS,
  MOVE_FAULT_SOURCE_OCCUPIED,
  MOVE_FAULT_SOURCE_EMPTY,
  MOVE_FAULT_SOURCE_NOT_OWNED,
  MOVE_FAULT_SOURCE_NOT_FREE,
  MOVE_FAULT_WRONG_DISTANCE,
  MOVE_FAULT_BAD_DIRECTION,
  MOVE_FAULT_TARGET_OUT_OF_BOUNDS,
  MOVE_FAULT_TARGET_EMPTY,
};

struct MoveFault {
  MoveFaultCode Code = MOVE_FAULT_NONE;
  // BAD_COLUMN, BAD_ROW: the character read, the last one allowed, and
  // which square of the move it was meant for ("source tower").
  char Read = 0;
  char Last = 0;
  const char* What = "";
  // WRONG_DISTANCE: the distance named and the height of the stack.
  int Distance = 0;
  int Height = 0;
  // TARGET_UNREACHABLE: the two squares as text.
  std::string Source, Target;
};

// The message of a fault, one line with its line feed, as the console
// prints it; empty for MOVE_FAULT_NONE.
std::string MoveFaultText(const MoveFault& fault);
