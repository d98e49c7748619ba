#pragma once

#include <string>

#include "console/commands.h"

// The commands that study the game without changing it: the legal moves of
// a position, and the analysis of the whole game. The table of commands in
// commands.cpp names them.

void MovesCommand(std::string& arguments, CommandState& state);
void AnalyzeCommand(std::string& arguments, CommandState& state);

// The half-moves of each side that lost most, by the values of positions
// first to last seen from White (valid[n] when position n has one; side[n]
// the side to move in n). A half-move n -> n + 1 by side s loses
// value(n) - value(n + 1) seen from s; only losses count. Fills lost with
// the position numbers n + 1 of at most MOST_LOSING_PER_SIDE half-moves
// per side, worst first, and returns how many there are for each side.
constexpr int MOST_LOSING_PER_SIDE = 3;
struct LosingHalfMove {
  int MoveNr;  // the position the half-move leads to
  double Loss;
};
void FindMostLosingHalfMoves(const double* values, const int* valid, const int* side, int first,
                             int last, LosingHalfMove (&lost)[2][MOST_LOSING_PER_SIDE],
                             int (&count)[2]);
