#pragma once

#include "rules/position.h"

// Lines that explain the game to a player at a terminal. Output read by a
// program (a pipe or a file) stays as it always was, so each of these says
// nothing unless standard output is a terminal.

// Whether standard output is a terminal; asked once, at the first call.
bool OutputIsTerminal();

// After the half-move from before to after: when it removed stacks cut off
// from the life stones, one line naming them, the stones each side lost and
// the stones each side now holds. sourceX and sourceY are the square the
// moving stack left, which is empty afterwards without being removed.
void PrintRemovalNote(const Position& before, int sourceX, int sourceY, const Position& after);

// Before a human's prompt: when the side to move in p has no stack move,
// a line saying so and that Enter passes.
void PrintNoMoveNote(const Position& p);
