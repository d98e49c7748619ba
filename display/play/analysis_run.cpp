/*
 * Resets an analysis, brings values to one scale and picks the half-moves that cost each side
 * most.
 */
#include "display/play/analysis_run.h"

void ClearAnalysis(AnalysisRun& run) {
  // A running analysis stays marked as running although its values and range are cleared; a
  // finished one becomes idle.
  const AnalysisState state = run.State == ANALYSIS_RUNNING ? ANALYSIS_RUNNING : ANALYSIS_IDLE;
  run = AnalysisRun{};
  run.State = state;
}

double OnEvaluationScale(double value, int exactFlag) { return exactFlag ? 1000.0 * value : value; }

int FindWorstHalfMoves(const double* values, const int* valid, const int* side, int first, int last,
                       MarkedHalfMove* out) {
  int count = 0;
  for (int player = WHITE; player <= BLACK; ++player) {
    MarkedHalfMove worst[WORST_PER_SIDE];
    int found = 0;
    for (int n = first; n < last; ++n) {
      if (!valid[n] || !valid[n + 1] || side[n] != player) continue;
      const double sign = player == WHITE ? 1.0 : -1.0;
      const double drop = sign * (values[n] - values[n + 1]);
      if (drop <= 0) continue;
      // Insert, keeping the worst first.
      int at = found < WORST_PER_SIDE ? found++ : WORST_PER_SIDE;
      // With drops 900, 500, 200 kept, a new 600 starts past the end, pushes out 200, shifts 500
      // down and lands second. Equal drops keep the earlier half-move ahead.
      while (at > 0 && worst[at - 1].Drop < drop) {
        if (at < WORST_PER_SIDE) worst[at] = worst[at - 1];
        --at;
      }
      if (at < WORST_PER_SIDE) worst[at] = MarkedHalfMove{n + 1, player, drop};
    }
    for (int i = 0; i < found; ++i) out[count++] = worst[i];
  }
  return count;
}
