#pragma once

#include <string>

#include "rules/move_fault.h"
#include "rules/position.h"

// The square notation shared by typed moves, the computer's reports, the
// analysis and the game records: column letter 'A' + X, row number
// YDim - Y (see ColumnLetter and RowNumber), a stack move written as
// its source and its target square ("A3-C3").

// The text of a pass wherever a move is written out.
constexpr const char* PASS_TEXT = "PASS";

// A square of a board of yDim rows as text, "F3".
std::string SquareText(int x, int y, int yDim);

// Move m played in p as text: a placement ("F3") while p is in its setup
// phase, else a stack move from its source to its target ("A3-C3"). A pass
// is written by its caller, which knows that it passes (PASS_TEXT).
std::string MoveText(const Position& p, const Move& m);

// The direction of the line from (fromX, fromY) to (toX, toY), 0 to 5, with
// the number of steps in distance; -1 (distance untouched) when the two
// spaces do not lie on one of the six lines or are the same space.
int DirectionBetween(int fromX, int fromY, int toX, int toY, int& distance);

// Reads a square-notation move on the board of p from text: a placement
// when setupFlag is
// non-zero, else a source and a target square. Returns 0 when well formed,
// else 1 with the first fault in fault. Column letters are upper-cased in
// the caller's text. distance is written only for a stack move read
// without error.
int GetPlayerMove(const Position& p, std::string& text, int setupFlag, Move& move, int& distance,
                  MoveFault& fault);

// 0 when the text means "pass" (compared on at most four characters).
int CheckPassMove(const std::string& text);
