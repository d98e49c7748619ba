#pragma once

#include <string>

#include "rules/position.h"

// Reads the position of an engine's `state` reply, a line of JSON, into p
// on the board of the settings: every cell, the phase, the side to move.
// Returns 0, or 1 with the reason in error when the reply does not describe
// a position of this board.
int ReadStatePosition(const std::string& json, Position& p, std::string& error);
