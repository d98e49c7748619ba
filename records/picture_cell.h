#pragma once

#include <string>

#include "rules/position.h"

// Start pictures of saved games and server logs: one symbol per space of a
// row, with or without blanks between them.

// Takes the next symbol of a picture row: the first character after the
// blanks, which is then blanked so that the next call moves on. symbols
// names, in this order, an empty space, a white, a black and a life stone.
// Returns false, leaving cell alone, for any other character or at the end
// of the line.
bool ReadPictureCell(std::string& line, const char* symbols, Cell& cell);

// A game given by its picture starts in the movement phase, White to move,
// with nothing known of its value: the fields of start beside the board.
void StartMovementPhase(Position& start);
