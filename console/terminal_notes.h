#pragma once

#include "rules/position.h"

// Lines that explain the game to a player at a terminal. Output read by a
// program (a pipe or a file) stays as it always was, so each of these says
// nothing unless standard output is a terminal.

// Whether standard output is a terminal; asked once, at the first call.
bool OutputIsTerminal();

// After the half-move move from before to after: when it removed stacks cut
// off from the life stones, one line naming them, the stones each side lost
// and the stones each side now holds. The square the moving stack left is
// empty afterwards without being removed; the stack it made on its target,
// the mover's, may be removed with the rest.
void PrintRemovalNote(const Position& before, const Move& move, const Position& after);

// Before a human's prompt: when the side to move in p has no stack move,
// a line saying so and that Enter passes.
void PrintNoMoveNote(const Position& p);
