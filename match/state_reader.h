#pragma once

#include <string>

#include "rules/position.h"

// Reads the position of an engine's `state` reply, a line of JSON, into p:
// every cell, the phase, the side to move. Returns 0, or 1 with the reason
// in error when the reply does not describe a start in the movement phase
// on board.
int ReadStatePosition(const std::string& json, const BoardShape& board, Position& p,
                      std::string& error);
