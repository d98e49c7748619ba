#include "engine/self_play.h"

#include <cmath>

#include "base/support.h"
#include "engine/computer_move.h"
#include "engine/evaluate.h"
#include "engine/progress.h"
#include "rules/end_of_game.h"
#include "rules/start_position.h"

namespace {

// The weight sets play from the empty start position; both games of a pair
// start from the same one.
MatchRecord PlayGamePairs(const BoardShape& shape, const WeightSet& set0, const WeightSet& set1,
                          int pairs, int margin, int depth) {
  const WeightSet* const sets[2] = {&set0, &set1};
  Position start;
  int played = 0;
  return PlayMatch(pairs, margin, [&](int, int r) {
    if (r == 0) GenerateEmptyStartPosition(start, shape);
    const int s = PlaySelfPlayGame(start, sets, r, depth);
    ReportGames(++played, pairs * 2);
    return s;
  });
}

}  // namespace

void AddGameResult(MatchRecord& m, int s, int r) {
  m.TotalScore += s * (1 - 2 * r);
  m.MatchPoints += Sign(s) * (1 - 2 * r) + 1;
}

int CandidateIsRejected(int matchPoints, int g, int r, int margin) {
  return matchPoints / 2 - g - r >= margin + 1 ? 1 : 0;
}

int CandidateIsAccepted(const MatchRecord& m, int pairs) {
  return m.RejectedFlag == 0 && m.MatchPoints < pairs * 2 ? 1 : 0;
}

int PlaySelfPlayGame(const Position& start, const WeightSet* const sets[2], int r, int depth) {
  Position p[2];
  Move move;
  ComputerMoveKind kind;
  int cur = r;
  p[cur] = start;
  while (IsEndPosition(p[cur]) == 0) {
    const int mover = p[cur].ActivePlayer;
    DoComputerMove(p[cur], depth, *sets[cur], p[1 - cur], kind, move);
    // After the last placement White may place and then move first: the
    // same side, and so the same set, moves again.
    if (p[1 - cur].ActivePlayer == mover)
      p[cur] = p[1 - cur];
    else
      cur = 1 - cur;
  }
  // At the end the value is exact, a multiple of White's lead in stones.
  p[cur].ActivePlayer = WHITE;
  EvaluatePosition(p[cur], *sets[cur]);
  return static_cast<int>(p[cur].Value) / EXACT_VALUE_SCALE;
}

MatchRecord AutoBattle(const BoardShape& shape, const WeightSet& set0, const WeightSet& set1,
                       int pairs, int depth) {
  BeginThinking();
  const MatchRecord m = PlayGamePairs(shape, set0, set1, pairs, NO_REJECTION, depth);
  EndThinking();
  return m;
}

TuningState InitialTuningState() { return TuningState{1.0, 1.0, 0.25, 0}; }

void BeginTuningCycle(TuningState& t) {
  t.MP *= TUNING_DECAY;
  t.IP *= TUNING_DECAY;
  t.MI *= TUNING_DECAY;
  if (t.MP < MIN_MUTATION_PROBABILITY) t.MP = MIN_MUTATION_PROBABILITY;
  ++t.Cycle;
}

double MutateWeights(const WeightSet& best, const TuningState& t, WeightSet& candidate) {
  candidate = best;
  double tmpSum = 0.0;
  // Step 1. Shift and flip each evaluation weight at random; the draws
  // follow one another in this order, weight after weight.
  for (int i = 0; i < NUM_EVALUATION_WEIGHTS; ++i) {
    double& v = WeightAt(candidate, i);
    if (RandomReal() < t.MP) v += (1.0 - 2.0 * RandomReal()) * t.MI;
    if (RandomReal() < t.IP) v = -v;
    tmpSum += std::fabs(v);
  }
  // Step 2. Scale to an absolute sum of 1; a set of zeros stays zero.
  const double divisor = tmpSum < MIN_TUNING_SUM ? MIN_TUNING_SUM : tmpSum;
  for (int i = 0; i < NUM_EVALUATION_WEIGHTS; ++i) WeightAt(candidate, i) /= divisor;
  return tmpSum;
}

void AutoOptimize(const BoardShape& shape, const WeightSet& start, int pairs, int margin, int depth,
                  const TuningListener& listener) {
  TuningState t = InitialTuningState();
  WeightSet best = start;
  WeightSet candidate;
  WeightSet reference;
  FillWeightSet(reference, TUNING_REFERENCE_VALUES);
  for (;;) {
    BeginTuningCycle(t);
    listener.CycleBegun(t);
    const double sum = MutateWeights(best, t, candidate);
    if (sum < MIN_TUNING_SUM) listener.SumTooSmall(sum);

    // The best set is Player 1: the candidate must take more than half the
    // points to replace it.
    const MatchRecord m = PlayGamePairs(shape, best, candidate, pairs, margin, depth);
    const bool accepted = CandidateIsAccepted(m, pairs) != 0;
    listener.CandidatePlayed(m, accepted);
    if (!accepted) continue;

    best = candidate;
    listener.ReferencePlayed(AutoBattle(shape, reference, best, MATCH_PAIRS, SELF_PLAY_DEPTH),
                             MATCH_PAIRS);
    listener.NewBest(best);
  }
}
