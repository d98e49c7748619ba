#pragma once

#include <string>

#include "rules/position.h"

// Reads a square-notation move from text: a placement when setupFlag is
// non-zero, else a source and a target square. Returns 0 when well formed,
// else 1 after printing the first fault. Column letters are upper-cased in
// the caller's text. distance is written only for a stack move read
// without error.
int GetPlayerMove(std::string& text, int setupFlag, Move& move, int& distance);
// The direction whose step (xF, yF) is (sx, sy); -1 for none.
int DirectionOfSigns(int sx, int sy);
// 0 when the text means "pass" (compared on at most four characters).
int CheckPassMove(const std::string& text);
// Carries out a typed half-move: placement, stack move or pass. Returns 0
// when done, else 1 after printing why, with result and move untouched.
int DoPlayerMove(std::string& text, const Position& current, Position& result, Move& move);
