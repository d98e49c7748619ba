/*
 * Values the positions of a recorded game from the first stack move on and picks out the
 * half-moves that cost each side most. AnalyzeGame fills three arrays indexed by move number and
 * hands them to FindMostLosingHalfMoves, which compares neighbours. Values are turned to White's
 * view first, so neighbours can be subtracted although the side to move may differ.
 */
#include "engine/game_analysis.h"

#include "engine/computer_turn.h"
#include "engine/evaluate.h"
#include "rules/end_of_game.h"

void FindMostLosingHalfMoves(const double* values, const int* valid, const int* side, int first,
                             int last, LosingHalfMove (&lost)[2][MOST_LOSING_PER_SIDE],
                             int (&count)[2]) {
  count[WHITE] = 0;
  count[BLACK] = 0;
  for (int n = first; n < last; ++n) {
    // Reads index n + 1, so the arrays must reach last. A position without a value drops the
    // half-moves on both sides of it.
    if (valid[n] == 0 || valid[n + 1] == 0) continue;
    const int player = side[n];
    // White going from 3.0 to 1.0 loses 2.0; Black going from 1.0 to 3.0 also loses 2.0.
    const double loss = (player == WHITE ? 1.0 : -1.0) * (values[n] - values[n + 1]);
    if (loss <= 0) continue;
    // Insert, keeping the worst first; an equal loss keeps the earlier one.
    LosingHalfMove* list = lost[player];
    // In a full list at starts one past the end: with losses 5, 3, 2 a new 4 drops the 2, shifts
    // the 3 and gives 5, 4, 3.
    int at = count[player] < MOST_LOSING_PER_SIDE ? count[player]++ : MOST_LOSING_PER_SIDE;
    while (at > 0 && list[at - 1].Loss < loss) {
      if (at < MOST_LOSING_PER_SIDE) list[at] = list[at - 1];
      --at;
    }
    if (at < MOST_LOSING_PER_SIDE) list[at] = LosingHalfMove{n + 1, loss};
  }
}

GameAnalysis AnalyzeGame(const GameHistory& history, int level) {
  GameAnalysis analysis;
  analysis.Level = level;
  // Step 1. The placements have no value: begin after them.
  int first = 0;
  while (first <= history.MaxMoveNr && history.PositionList[first].SetupCount != 0) ++first;
  if (first > history.MaxMoveNr) return analysis;

  // Step 2. The value of each position, seen from White; an end position is
  // worth its result.
  std::vector<double> values(MAX_HISTORY, 0.0);
  std::vector<int> valid(MAX_HISTORY, 0);
  std::vector<int> side(MAX_HISTORY, WHITE);
  for (int n = first; n <= history.MaxMoveNr; ++n) {
    const Position& p = history.PositionList[n];
    AnalysedPosition entry;
    entry.MoveNr = n;
    side[n] = p.ActivePlayer;
    if (IsEndPosition(p) != 0) {
      entry.EndFlag = 1;
      GetScore(p, entry.White, entry.Black);
      entry.FromWhite = static_cast<double>(entry.White - entry.Black) * EXACT_VALUE_SCALE;
      entry.ExactFlag = 1;
    } else {
      entry.Report = GetEvaluationInfo(p, 0, level, ChosenStrongSearcher());
      // Leaves before the entry is stored, so the value of an interrupted search never reaches the
      // comparison.
      if (entry.Report.Status == EVALUATION_STOPPED) {
        analysis.StoppedFlag = 1;
        analysis.StoppedAt = n;
        break;
      }
      if (entry.Report.Status != EVALUATION_DONE) continue;
      const double forMover =
          entry.Report.ExactFlag != 0 ? entry.Report.Value * EXACT_VALUE_SCALE : entry.Report.Value;
      // The report is seen from the side to move, hence the sign change for Black.
      entry.FromWhite = p.ActivePlayer == WHITE ? forMover : -forMover;
      entry.ExactFlag = entry.Report.ExactFlag != 0 ? 1 : 0;
    }
    values[n] = entry.FromWhite;
    valid[n] = 1;
    analysis.Positions.push_back(entry);
  }

  // Step 3. The half-moves that lost most, among those analysed.
  const int last = analysis.Positions.empty() ? first : analysis.Positions.back().MoveNr;
  // With nothing analysed last equals first, and the call merely zeroes the counts.
  FindMostLosingHalfMoves(values.data(), valid.data(), side.data(), first, last, analysis.Lost,
                          analysis.LostCount);
  return analysis;
}
