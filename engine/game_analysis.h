#pragma once

#include <vector>

#include "engine/analysis.h"
#include "rules/game_history.h"

// The analysis of a whole game: every position from the first stack move to
// the last one recorded, searched at one level as the analysis of a single
// position does (engine/analysis.h), and the half-moves of each side that
// lost most by those values. Whoever talks to the user formats it.

// One position of the game and its value.
struct AnalysedPosition {
  int MoveNr;
  // 1 when the game has ended in the position: nothing was searched, and
  // White and Black hold the stones of each side.
  int EndFlag = 0;
  int White = 0, Black = 0;
  // The search of the position, when the game goes on.
  EvaluationReport Report;
  // The value seen from White on the search's scale, where an exact value
  // (and a result) counts EXACT_VALUE_SCALE a stone.
  double FromWhite = 0.0;
  int ExactFlag = 0;
};

// At most this many half-moves of each side are named.
constexpr int MOST_LOSING_PER_SIDE = 3;

// A half-move n -> n + 1, named by the position it leads to, and what it
// lost seen from the side that played it, on the scale of FromWhite.
struct LosingHalfMove {
  int MoveNr;
  double Loss;
};

struct GameAnalysis {
  int Level = 0;
  // The positions analysed, first to the last recorded, in order; fewer
  // when a stop (SearchStopFlag) cut the analysis short.
  std::vector<AnalysedPosition> Positions;
  // 1 when the analysis was stopped while it searched position StoppedAt.
  int StoppedFlag = 0;
  int StoppedAt = 0;
  // Worst first, for WHITE and BLACK.
  LosingHalfMove Lost[2][MOST_LOSING_PER_SIDE];
  int LostCount[2] = {0, 0};
};

// Analyses history at level. Positions is empty when the game has not left
// its setup. Changes nothing but EvalCount and the search buffers.
GameAnalysis AnalyzeGame(const GameHistory& history, int level);

// The half-moves of each side that lost most, by the values of positions
// first to last seen from White (valid[n] when position n has one; side[n]
// the side to move in n). A half-move n -> n + 1 by side s loses
// value(n) - value(n + 1) seen from s; only losses count, and of equal
// losses the earlier half-move comes first.
void FindMostLosingHalfMoves(const double* values, const int* valid, const int* side, int first,
                             int last, LosingHalfMove (&lost)[2][MOST_LOSING_PER_SIDE],
                             int (&count)[2]);
