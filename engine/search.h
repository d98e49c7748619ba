#pragma once

#include "engine/weights.h"
#include "rules/position.h"

// The best value of a node before its first child, and what a node returns
// after a cut-off: below every value a position can have.
constexpr double LOW_INIT_VALUE = -999999999.0;
// The bound of every root call and of the search after a pass.
constexpr double OPEN_BOUND = 999999999.0;
// The work buffers hold one level per remaining depth, 0 to this.
constexpr int MAX_SEARCH_DEPTH = 20;

// Negamax with alpha-beta over the evaluation. Returns the value of
// position for the side that moved into it (minus the best value for the
// side to move), so a caller maximises what its children return. A node
// stops as soon as one move value reaches Treshold and then returns
// LOW_INIT_VALUE. Only the root call (ToplevelFlag 1) writes bestMove (X, Y
// and Dir). The root sets exactFlag to 1; every horizon node that meets a
// position that is not an end of the game, or has to pass, clears it.
// depth is 0 to MAX_SEARCH_DEPTH; the root must have a move. exactFlag may
// be a field of position itself: nothing else of position is changed.
double GetBestMove(const Position& position, int depth, double Treshold, const WeightSet& w,
                   int ToplevelFlag, Move& bestMove, int& exactFlag);

// Fills order[0..n-1] with indices of positions: the first five entries
// hold the five smallest Values in ascending order (equal ones in index
// order); an index pushed out of the fifth entry takes the place of the
// one that entered. n is at least 1.
void SortPositions(int n, const Position* positions, int* order);
