/*
 * Checks the text that self-play matches and weight tuning write, comparing captured output with
 * exact lines. The cycle tests carry one TuningState through repeated pairs of calls:
 * BeginTuningCycle advances the state, then PrintTuningCycle shows what it left, so their order
 * matters. The last test calls the callbacks of the printing listener by hand and expects the same
 * kinds of lines strung together.
 */
#include "console/self_play_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// Returns what fn prints. Calls must not be nested, because gtest allows only one capture of
// stdout at a time.
template <typename Fn>
std::string Printed(Fn&& fn) {
  ::testing::internal::CaptureStdout();
  fn();
  std::fflush(stdout);
  return ::testing::internal::GetCapturedStdout();
}

// The parameter is a reference to an array of exactly NUM_WEIGHTS values, so a table of another
// length does not compile.
WeightSet SetOf(const double (&values)[NUM_WEIGHTS]) {
  WeightSet w;
  FillWeightSet(w, values);
  return w;
}

TEST(PrintMatchLine, ShowsHalfThePointsOfTheGamesPlayed) {
  // The second number of a record counts half points, and a pair is two games: {6, 5, 2, 0} with 2
  // pairs gives 5 / 2 = 2.5 out of 2 * 2 = 4. The total score is printed as it stands and may be
  // negative.
  const struct {
    MatchRecord m;
    const char* prefix;
    int pairs;
    const char* line;
  } cases[] = {
      {{2, 2, 1, 0}, "", 1, "Player 1: Total Score: 2, MatchScore: 1.0/2\n"},
      {{6, 5, 2, 0}, "", 2, "Player 1: Total Score: 6, MatchScore: 2.5/4\n"},
      {{-40, 0, 10, 0}, "", 10, "Player 1: Total Score: -40, MatchScore: 0.0/20\n"},
      {{8, 16, 4, 1}, "", 4, "Player 1: Total Score: 8, MatchScore: 8.0/8\n"},
      {{0, 4, 2, 0},
       "AUTOBATTLE: ",
       2,
       "AUTOBATTLE: Player 1: Total Score: 0, MatchScore: 2.0/4\n"},
      {{-3, 51, 50, 0},
       "AUTOBATTLE: ",
       50,
       "AUTOBATTLE: Player 1: Total Score: -3, MatchScore: 25.5/100\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Printed([&] { PrintMatchLine(c.prefix, c.m, c.pairs); }), c.line);
}

TEST(PrintTuningCycle, DecaysTheParameters) {
  TuningState t = InitialTuningState();
  // Each cycle multiplies all three values by 0.995, starting from 1, 1 and 0.25: IP goes to
  // 0.24875, then to 0.24750625, printed as 0.247506.
  EXPECT_EQ(Printed([&] {
              BeginTuningCycle(t);
              PrintTuningCycle(t);
            }),
            "evol-pars: MP:0.995000, MI:0.995000, IP:0.248750\n");
  EXPECT_EQ(t.Cycle, 1);
  EXPECT_EQ(Printed([&] {
              BeginTuningCycle(t);
              PrintTuningCycle(t);
            }),
            "evol-pars: MP:0.990025, MI:0.990025, IP:0.247506\n");
}

TEST(PrintTuningCycle, StopsTheMutationProbabilityAtItsFloor) {
  TuningState t = InitialTuningState();
  std::string out;
  // 0.995 to the power 459 is about 0.1002, still above the floor; the next cycle would give about
  // 0.0997, so MP is set to exactly 0.1 there. MI and IP have no such stop at that point and go on
  // shrinking.
  for (int cycle = 1; cycle <= 459; ++cycle)
    out += Printed([&] {
      BeginTuningCycle(t);
      PrintTuningCycle(t);
    });
  EXPECT_GT(t.MP, 0.1);
  const double mi = t.MI, ip = t.IP;
  out += Printed([&] {
    BeginTuningCycle(t);
    PrintTuningCycle(t);
  });
  EXPECT_EQ(t.MP, 0.1);
  EXPECT_LT(t.MI, mi);
  EXPECT_LT(t.IP, ip);
  for (int cycle = 461; cycle <= 600; ++cycle)
    out += Printed([&] {
      BeginTuningCycle(t);
      PrintTuningCycle(t);
    });
  EXPECT_EQ(t.MP, 0.1);
  EXPECT_LT(t.MI, 0.1);
  EXPECT_NE(out.find("cycle: 100\nevol-pars:"), std::string::npos);
  for (const char* counted : {"cycle: 200\n", "cycle: 400\n", "cycle: 600\n"})
    EXPECT_NE(out.find(counted), std::string::npos) << counted;
  EXPECT_EQ(out.find("cycle: 99\n"), std::string::npos);
  EXPECT_EQ(out.find("cycle: 101\n"), std::string::npos);
}

TEST(PrintTuningCycle, CountsEveryHundredthCycle) {
  TuningState t = InitialTuningState();
  // BeginTuningCycle raises this to 100 before anything is printed, so the count line follows the
  // parameter line at once.
  t.Cycle = 99;
  const std::string out = Printed([&] {
    BeginTuningCycle(t);
    PrintTuningCycle(t);
  });
  EXPECT_EQ(out.substr(out.find('\n') + 1), "cycle: 100\n");
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2);
}

TEST(PrintNewBestWeights, WritesTheAssignmentLines) {
  EXPECT_EQ(Printed([] { PrintNewBestWeights(SetOf(AB_WEIGHT_VALUES[1])); }),
            "New best weights\n"
            "ABWeights[1].Towers[0][0]= -0.079678;\n"
            "ABWeights[1].Towers[0][1]= -0.003822;\n"
            "ABWeights[1].Towers[1][0]= -0.020655;\n"
            "ABWeights[1].Towers[1][1]= 0.178169;\n"
            "ABWeights[1].Moves[0][0] = 0.131626;\n"
            "ABWeights[1].Moves[0][1] = -0.031337;\n"
            "ABWeights[1].Moves[1][0] = 0.100233;\n"
            "ABWeights[1].Moves[1][1] = 0.017182;\n"
            "ABWeights[1].Score[0][0] = -0.003200;\n"
            "ABWeights[1].Score[0][1] = -0.077848;\n"
            "ABWeights[1].Score[1][0] = 0.031144;\n"
            "ABWeights[1].Score[1][1] = 0.079221;\n"
            "ABWeights[1].MovesToLife[0] = -0.139505;\n"
            "ABWeights[1].MovesToLife[1] = 0.106380;\n"
            "ABWeights[1].MovesToEnemy[0] = 0.000000;\n"
            "ABWeights[1].MovesToEnemy[1] = 0.000000;\n"
            "------------------------------------------------------------------------\n");
}

TEST(PrintTuningSumWarning, GivesTheSumFound) {
  EXPECT_EQ(Printed([] { PrintTuningSumWarning(0.0); }),
            "WARNING !!! TmpSum has value: 0.000000 !\n");
}

// A candidate that won prints its line twice, then the comparison and the
// new set; one that lost prints its line once.
TEST(PrintingTuningListener, TellsACycleInOrder) {
  const TuningListener listener = PrintingTuningListener();
  TuningState t = InitialTuningState();
  t.Cycle = 100;
  const MatchRecord won{-3, 19, 10, 0};
  const MatchRecord lost{8, 16, 4, 1};
  const std::string out = Printed([&] {
    // The parameters come out undecayed and the cycle stays 100: this callback prints the state
    // without advancing it.
    listener.CycleBegun(t);
    listener.SumTooSmall(0.0);
    listener.CandidatePlayed(lost, false);
    // The flag decides about the second line, not the score, which is negative here. No pair count
    // is passed; the record's third number, 10, gives the 20 games.
    listener.CandidatePlayed(won, true);
    listener.ReferencePlayed(MatchRecord{1, 50, 50, 0}, 50);
    listener.NewBest(SetOf(AB_WEIGHT_VALUES[1]));
  });
  const std::string expectedHead =
      "evol-pars: MP:1.000000, MI:1.000000, IP:0.250000\n"
      "cycle: 100\n"
      "WARNING !!! TmpSum has value: 0.000000 !\n"
      "Player 1: Total Score: 8, MatchScore: 8.0/8\n"
      "Player 1: Total Score: -3, MatchScore: 9.5/20\n"
      "Player 1: Total Score: -3, MatchScore: 9.5/20\n"
      "AUTOBATTLE: Player 1: Total Score: 1, MatchScore: 25.0/100\n"
      "New best weights\n";
  EXPECT_EQ(out.substr(0, expectedHead.size()), expectedHead);
  // The head already ends with the title line of the weight listing, so that line is cut from the
  // second printout before the two are joined.
  EXPECT_EQ(out, expectedHead + Printed([] {
                                  PrintNewBestWeights(SetOf(AB_WEIGHT_VALUES[1]));
                                }).substr(std::string("New best weights\n").size()));
}

}  // namespace
