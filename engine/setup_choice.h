#pragma once

#include "engine/weights.h"
#include "rules/position.h"

// Scores every empty space and writes the best one into m.X and m.Y
// (nothing else of m). While SetupCount is above 1 a life stone is placed:
// away from the other life stones and towards the middle. When it is 1 a
// stone of the side to move: near the life stones, by its flank value and
// the change in its neighbours' flank values, with a bonus on the outer
// edge. Every candidate draws one random number, after its other terms.
// Equal scores keep the earlier space in scan order. Returns the best
// score. The position must be in setup and have an empty space.
double GetBestSetupMove(const Position& p, const WeightSet& w, Move& m);

// Steps from (x, y) to the nearest edge of a board of xDim by yDim; 0 on
// the outer ring.
int GetBorderDistance(int x, int y, int xDim, int yDim);
// Steps between two spaces on the hexagonal grid.
int GetBoardDistance(int x1, int y1, int x2, int y2);
// Weighted count of the neighbours of (x, y) that are not of colour: a
// stack of the other colour counts 1, an empty space or life stones 0.5;
// each times FlankFactor for a neighbour nearer the middle, 1 / FlankFactor
// for one nearer the edge.
double GetRawFlankValue(const Position& p, int x, int y, int colour, const WeightSet& w);
// 1 - 2^(-r): grows from 0 towards 1.
double GetFlankValue(double r);
