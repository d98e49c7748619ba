#include "engine/self_play.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "base/support.h"
#include "engine/computer_move.h"
#include "engine/evaluate.h"
#include "engine/progress.h"
#include "rules/end_of_game.h"
#include "rules/start_position.h"

namespace {

// The assignment lines of the 16 evaluation weights, in the order of the
// record; they can be pasted into the table of the second match set.
const char* const WEIGHT_LINE_FORMATS[NUM_EVALUATION_WEIGHTS] = {
    "ABWeights[1].Towers[0][0]= %f;\n",     "ABWeights[1].Towers[0][1]= %f;\n",
    "ABWeights[1].Towers[1][0]= %f;\n",     "ABWeights[1].Towers[1][1]= %f;\n",
    "ABWeights[1].Moves[0][0] = %f;\n",     "ABWeights[1].Moves[0][1] = %f;\n",
    "ABWeights[1].Moves[1][0] = %f;\n",     "ABWeights[1].Moves[1][1] = %f;\n",
    "ABWeights[1].Score[0][0] = %f;\n",     "ABWeights[1].Score[0][1] = %f;\n",
    "ABWeights[1].Score[1][0] = %f;\n",     "ABWeights[1].Score[1][1] = %f;\n",
    "ABWeights[1].MovesToLife[0] = %f;\n",  "ABWeights[1].MovesToLife[1] = %f;\n",
    "ABWeights[1].MovesToEnemy[0] = %f;\n", "ABWeights[1].MovesToEnemy[1] = %f;\n",
};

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
  // Kept from game to game, so that the move reports do not allocate anew.
  static std::string report;
  Position p[2];
  Move move;
  int cur = r;
  p[cur] = start;
  while (IsEndPosition(p[cur]) == 0) {
    const int mover = p[cur].ActivePlayer;
    DoComputerMove(p[cur], depth, *sets[cur], p[1 - cur], report, move);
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

void PrintMatchLine(const char* prefix, const MatchRecord& m, int pairs) {
  std::printf("%sPlayer 1: Total Score: %i, MatchScore: %0.1f/%i\n", prefix, m.TotalScore,
              m.MatchPoints / 2.0, pairs * 2);
}

void AutoBattle(const BoardShape& shape, const WeightSet& set0, const WeightSet& set1, int pairs,
                int depth) {
  BeginThinking();
  const MatchRecord m = PlayGamePairs(shape, set0, set1, pairs, NO_REJECTION, depth);
  EndThinking();
  PrintMatchLine("AUTOBATTLE: ", m, pairs);
}

TuningState InitialTuningState() { return TuningState{1.0, 1.0, 0.25, 0}; }

void BeginTuningCycle(TuningState& t) {
  t.MP *= TUNING_DECAY;
  t.IP *= TUNING_DECAY;
  t.MI *= TUNING_DECAY;
  if (t.MP < MIN_MUTATION_PROBABILITY) t.MP = MIN_MUTATION_PROBABILITY;
  std::printf("evol-pars: MP:%f, MI:%f, IP:%f\n", t.MP, t.MI, t.IP);
  ++t.Cycle;
  if (t.Cycle % 100 == 0) std::printf("cycle: %i\n", t.Cycle);
}

void MutateWeights(const WeightSet& best, const TuningState& t, WeightSet& candidate) {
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
  if (tmpSum < MIN_TUNING_SUM) {
    std::printf("WARNING !!! TmpSum has value: %f !\n", tmpSum);
    tmpSum = MIN_TUNING_SUM;
  }
  for (int i = 0; i < NUM_EVALUATION_WEIGHTS; ++i) WeightAt(candidate, i) /= tmpSum;
}

void PrintNewBestWeights(const WeightSet& w) {
  std::printf("New best weights\n");
  for (int i = 0; i < NUM_EVALUATION_WEIGHTS; ++i)
    std::printf(WEIGHT_LINE_FORMATS[i], WeightAt(w, i));
  std::printf("------------------------------------------------------------------------\n");
}

void AutoOptimize(const BoardShape& shape, const WeightSet& start, int pairs, int margin,
                  int depth) {
  TuningState t = InitialTuningState();
  WeightSet best = start;
  WeightSet candidate;
  WeightSet reference;
  FillWeightSet(reference, TUNING_REFERENCE_VALUES);
  for (;;) {
    BeginTuningCycle(t);
    MutateWeights(best, t, candidate);

    // The best set is Player 1: the candidate must take more than half the
    // points to replace it.
    const MatchRecord m = PlayGamePairs(shape, best, candidate, pairs, margin, depth);
    PrintMatchLine("", m, m.PairsPlayed);
    if (CandidateIsAccepted(m, pairs) == 0) continue;

    best = candidate;
    PrintMatchLine("", m, pairs);
    AutoBattle(shape, reference, best, MATCH_PAIRS, SELF_PLAY_DEPTH);
    PrintNewBestWeights(best);
  }
}
