#pragma once

#include "rules/position.h"

// The board as coloured text (ANSI SGR sequences), on standard output.

// Codes 0 to 16: text colours, background colours and reset.
void SetColor(int code);
void PrintPosition(const Position& p);
// The current score, or the result once the game has ended.
void PrintScore(const Position& p);
