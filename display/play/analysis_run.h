#pragma once

#include "rules/game_history.h"

// The analysis of the page: every position of the movement phase from
// First to Last evaluated at Level, one after the other (so that the page
// can show how far it got), an end of the game valued by its score, then
// back to the half-move the game was at.
// Values are seen from White, on the evaluation's scale (an exact value,
// a stone difference, counts 1000 per stone).

// The worst half-moves the analysis marks for each side.
constexpr int WORST_PER_SIDE = 3;

enum AnalysisState { ANALYSIS_IDLE, ANALYSIS_RUNNING, ANALYSIS_DONE };

struct MarkedHalfMove {
  int MoveNr;  // the half-move from position MoveNr - 1 to MoveNr
  int Side;
  double Drop;  // how much the side lost by it, in the analysis' values
};

struct AnalysisRun {
  AnalysisState State = ANALYSIS_IDLE;
  int Level = 0;
  int First = 0, Last = 0;  // the positions analysed
  int Cursor = 0;           // the position evaluated now
  int Done = 0;             // positions finished, with a value or without
  int ReturnTo = 0;         // the half-move the game was at
  int ReturnRunningFlag = 0;
  int ValidFlag[MAX_HISTORY] = {};  // per position: a value was found
  double Value[MAX_HISTORY] = {};
  int ExactFlag[MAX_HISTORY] = {};
  MarkedHalfMove Worst[2 * WORST_PER_SIDE] = {};
  int NumWorst = 0;
};

// Forgets every value: the record is of another game now.
void ClearAnalysis(AnalysisRun& run);

// The worst half-moves of each side by the values of positions first to
// last (values[n] of position n, seen from White, valid[n] when known;
// side[n] the side to move in n). A half-move n -> n + 1 by side s loses
// value(n) - value(n + 1) seen from s. Fills out, worst first per side,
// and returns how many; only losses count.
int FindWorstHalfMoves(const double* values, const int* valid, const int* side, int first, int last,
                       MarkedHalfMove* out);

// The game's value on the analysis' scale: an exact value is a stone
// difference, any other is in the evaluation's units, where an end of the
// game is worth 1000 per stone.
double OnEvaluationScale(double value, int exactFlag);
