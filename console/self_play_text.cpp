/*
 * Words the progress of self-play for standard output. The tuning loop reaches these functions
 * through a listener whose callbacks are filled in here, so this code only formats what it is
 * handed. The match lines share one function and differ in prefix and pair count.
 */
#include "console/self_play_text.h"

#include <cstdio>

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
}  // namespace

// MatchPoints counts half points, and a pair is worth two whole ones: 7 over 5 pairs prints as
// 3.5/10. Dividing by 2.0 rather than 2 keeps the half.
void PrintMatchLine(const char* prefix, const MatchRecord& m, int pairs) {
  std::printf("%sPlayer 1: Total Score: %i, MatchScore: %0.1f/%i\n", prefix, m.TotalScore,
              m.MatchPoints / 2.0, pairs * 2);
}

void PrintTuningCycle(const TuningState& t) {
  std::printf("evol-pars: MP:%f, MI:%f, IP:%f\n", t.MP, t.MI, t.IP);
  // The remainder is also 0 for cycle 0, so that cycle prints the line too.
  if (t.Cycle % 100 == 0) std::printf("cycle: %i\n", t.Cycle);
}

void PrintTuningSumWarning(double sum) { std::printf("WARNING !!! TmpSum has value: %f !\n", sum); }

void PrintNewBestWeights(const WeightSet& w) {
  std::printf("New best weights\n");
  // Format i must name the weight that WeightAt returns for i, so the table and that order have to
  // change together.
  for (int i = 0; i < NUM_EVALUATION_WEIGHTS; ++i)
    std::printf(WEIGHT_LINE_FORMATS[i], WeightAt(w, i));
  std::printf("------------------------------------------------------------------------\n");
}

TuningListener PrintingTuningListener() {
  TuningListener listener;
  listener.CycleBegun = PrintTuningCycle;
  listener.SumTooSmall = PrintTuningSumWarning;
  listener.CandidatePlayed = [](const MatchRecord& m, bool accepted) {
    PrintMatchLine("", m, m.PairsPlayed);
    // The winner's line once more, for the whole match.
    if (accepted) PrintMatchLine("", m, m.PairsPlayed);
  };
  // The pair count comes from the caller here, not from the record's PairsPlayed.
  listener.ReferencePlayed = [](const MatchRecord& m, int pairs) {
    PrintMatchLine("AUTOBATTLE: ", m, pairs);
  };
  listener.NewBest = PrintNewBestWeights;
  return listener;
}
