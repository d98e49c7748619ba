#include "engine/self_play.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/support.h"
#include "engine/computer_move.h"
#include "engine_board.h"
#include "rules/end_of_game.h"
#include "rules/start_position.h"

namespace {

using engine_test::UseBoard;

WeightSet SetOf(const double (&values)[NUM_WEIGHTS]) {
  WeightSet w;
  FillWeightSet(w, values);
  return w;
}

// Results s of the games of a match, White's stones minus Black's, in the
// order they are played: game 0 of pair 0, game 1 of pair 0, ...
struct MatchCase {
  const char* what;
  std::vector<int> results;
  int pairs;
  int margin;
  int gamesPlayed;
  int rejected;
  int totalScore;
  int matchPoints;
};

class Match : public ::testing::TestWithParam<MatchCase> {};

TEST_P(Match, CountsScoreAndPointsFromPlayerOnesSide) {
  const MatchCase& c = GetParam();
  size_t played = 0;
  const MatchRecord m = PlayMatch(c.pairs, c.margin, [&](int g, int r) {
    EXPECT_EQ(static_cast<size_t>(2 * g + r), played);
    return c.results.at(played++);
  });
  EXPECT_EQ(played, static_cast<size_t>(c.gamesPlayed));
  EXPECT_EQ(m.RejectedFlag, c.rejected);
  EXPECT_EQ(m.PairsPlayed, c.gamesPlayed / 2);
  EXPECT_EQ(m.TotalScore, c.totalScore);
  EXPECT_EQ(m.MatchPoints, c.matchPoints);
}

// Player 1 plays White in the first game of a pair and Black in the second,
// so a win for Player 1 is s > 0 in the first and s < 0 in the second.
std::vector<int> Alternating(int n, int first, int second) {
  std::vector<int> v;
  for (int i = 0; i < n; ++i) v.push_back(i % 2 == 0 ? first : second);
  return v;
}

INSTANTIATE_TEST_SUITE_P(
    Games, Match,
    ::testing::Values(
        MatchCase{"win by 3, then lose by 1", {3, 1}, 1, NO_REJECTION, 2, 0, 2, 2},
        MatchCase{"two draws", {0, 0}, 1, NO_REJECTION, 2, 0, 0, 2},
        MatchCase{"lose as White, win as Black", {-5, -4}, 1, NO_REJECTION, 2, 0, -1, 2},
        MatchCase{"a draw, two wins and a loss", {0, -2, 7, 3}, 2, NO_REJECTION, 4, 0, 6, 5},
        MatchCase{"no rejection without a margin", Alternating(20, 1, -1), 10, NO_REJECTION, 20, 0,
                  20, 40},
        // The earliest rejection with margin 3 follows game 7; game 8 ends
        // the pair.
        MatchCase{"best wins every game", Alternating(20, 1, -1), 10, 3, 8, 1, 8, 16},
        MatchCase{"candidate wins every game", Alternating(20, -2, 2), 10, 3, 20, 0, -40, 0},
        // Rejected after the first game; losing the second does not save it.
        MatchCase{"rejection holds through the pair", {1, 1, 1, 1}, 2, 0, 2, 1, 0, 2},
        // Draws keep Player 1 at exactly half: never rejected.
        MatchCase{"all draws", std::vector<int>(20, 0), 10, 0, 20, 0, 0, 20}),
    [](const ::testing::TestParamInfo<MatchCase>& info) {
      std::string name;
      for (const char* p = info.param.what; *p != '\0'; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
      return name;
    });

struct RejectionCase {
  int matchPoints, g, r, margin, rejected;
};

TEST(CandidateIsRejected, NeedsTheMarginPlusOneAboveHalfTheGames) {
  const RejectionCase cases[] = {
      {14, 3, 0, 3, 1},  // 7 games won: 7 - 3 - 0 = 4
      {12, 2, 1, 3, 0},  // 6 games won: 6 - 2 - 1 = 3
      {13, 3, 0, 3, 0},  // 6.5 points rounds down to 6
      {15, 3, 0, 3, 1},  // 7.5 points rounds down to 7
      {16, 3, 1, 3, 1},  // 8 games won: 8 - 3 - 1 = 4
      {2, 0, 0, 0, 1},   // margin 0: the first game won is enough
      {1, 0, 0, 0, 0},   // a draw is not
      {2, 0, 1, 0, 0},   // one win of two games
      {40, 19, 1, 3, 0},
  };
  for (const RejectionCase& c : cases)
    EXPECT_EQ(CandidateIsRejected(c.matchPoints, c.g, c.r, c.margin), c.rejected)
        << c.matchPoints << " points after game " << c.r << " of pair " << c.g;
}

TEST(CandidateIsAccepted, NeedsMoreThanHalfThePoints) {
  struct {
    MatchRecord m;
    int accepted;
  } cases[] = {
      {{-3, 19, 10, 0}, 1},                      // best 9.5/20
      {{0, 20, 10, 0}, 0},                       // best 10.0/20: the best set stays
      {{-40, 0, 10, 0}, 1}, {{8, 16, 4, 1}, 0},  // rejected
      {{0, 2, 1, 1}, 0},                         // rejected even though the points alone would do
  };
  for (const auto& c : cases)
    EXPECT_EQ(CandidateIsAccepted(c.m, 10), c.accepted) << c.m.MatchPoints / 2.0;
}

// Boards on which every game is decided by the rules alone. On 1 x 1 the
// life stone fills the board and nobody can move: a draw. On 2 x 1 White
// places the life stone and Black the last stone; White has no stack and
// passes, and Black's stone jumps onto the life stone: Black by 2.
struct ForcedCase {
  int xDim, yDim, pairs;
  int result;  // of every game
  int totalScore, matchPoints;
};

TEST(AutoBattle, CountsTheMatchOnForcedBoards) {
  const ForcedCase cases[] = {
      {1, 1, 2, 0, 0, 4},
      {2, 1, 3, -2, 0, 6},
  };
  const WeightSet a = SetOf(AB_WEIGHT_VALUES[0]);
  const WeightSet b = SetOf(AB_WEIGHT_VALUES[1]);
  const WeightSet* const sets[2] = {&a, &b};
  for (const ForcedCase& c : cases) {
    UseBoard(c.xDim, c.yDim);
    GlobCfg.NumLifeStones = 1;
    std::srand(3);
    Position start;
    GenerateEmptyStartPosition(start, CurrentBoardShape());
    for (int r = 0; r < 2; ++r) EXPECT_EQ(PlaySelfPlayGame(start, sets, r, 1), c.result);
    const MatchRecord m = AutoBattle(CurrentBoardShape(), a, b, c.pairs, 1);
    EXPECT_EQ(m.TotalScore, c.totalScore);
    EXPECT_EQ(m.MatchPoints, c.matchPoints);
    EXPECT_EQ(m.PairsPlayed, c.pairs);
    EXPECT_EQ(m.RejectedFlag, 0);
  }
}

// The same game played with one position, the weight set chosen by the
// colour to move: White's set in game r is sets[r]. The closing evaluation
// draws one random number, as the game routine's does.
int PlayByColour(const Position& start, const WeightSet& white, const WeightSet& black, int depth) {
  Position cur = start, next;
  ComputerMoveKind kind;
  Move move{};
  while (IsEndPosition(cur) == 0) {
    DoComputerMove(cur, depth, cur.ActivePlayer == WHITE ? white : black, next, kind, move);
    cur = next;
  }
  RandomReal();
  int w, b;
  GetScore(cur, w, b);
  return w - b;
}

struct BoardCase {
  int xDim, yDim, lifeStones;
  unsigned seed;
};

class GameOfAPair : public ::testing::TestWithParam<BoardCase> {};

TEST_P(GameOfAPair, GivesGameROfThePairWhiteToSetR) {
  const BoardCase& c = GetParam();
  UseBoard(c.xDim, c.yDim);
  GlobCfg.NumLifeStones = c.lifeStones;
  const WeightSet a = SetOf(AB_WEIGHT_VALUES[0]);
  const WeightSet b = SetOf(AB_WEIGHT_VALUES[1]);
  const WeightSet* const sets[2] = {&a, &b};
  Position start;
  GenerateEmptyStartPosition(start, CurrentBoardShape());
  for (int r = 0; r < 2; ++r) {
    std::srand(c.seed);
    const int s = PlaySelfPlayGame(start, sets, r, 1);
    const int afterGame = std::rand();
    std::srand(c.seed);
    EXPECT_EQ(s, PlayByColour(start, *sets[r], *sets[1 - r], 1)) << "game " << r;
    EXPECT_EQ(afterGame, std::rand()) << "game " << r << " drew other random numbers";
  }
}

// 3 x 1 with one life stone: White places the last stone and moves first.
INSTANTIATE_TEST_SUITE_P(Boards, GameOfAPair,
                         ::testing::Values(BoardCase{3, 1, 1, 11}, BoardCase{3, 3, 1, 12},
                                           BoardCase{5, 3, 3, 13}, BoardCase{5, 3, 2, 14},
                                           BoardCase{11, 5, 3, 15}, BoardCase{11, 5, 3, 16}),
                         [](const ::testing::TestParamInfo<BoardCase>& info) {
                           const BoardCase& c = info.param;
                           return std::to_string(c.xDim) + "x" + std::to_string(c.yDim) + "Life" +
                                  std::to_string(c.lifeStones) + "Seed" + std::to_string(c.seed);
                         });

TEST(BeginTuningCycle, DecaysTheParameters) {
  TuningState t = InitialTuningState();
  BeginTuningCycle(t);
  EXPECT_EQ(t.Cycle, 1);
  EXPECT_DOUBLE_EQ(t.MP, 0.995);
  EXPECT_DOUBLE_EQ(t.MI, 0.995);
  EXPECT_DOUBLE_EQ(t.IP, 0.25 * 0.995);
}

struct MutationCase {
  double MP, IP;
  double each;  // every evaluation weight afterwards, from the start values
  int draws;    // random numbers per weight
};

TEST(MutateWeights, DrawsInOrderAndNormalises) {
  // From the start values (all -1): without shifts every weight is 1/16,
  // negated when every inversion is taken.
  const MutationCase cases[] = {{0.0, 0.0, -0.0625, 2}, {0.0, 1.5, 0.0625, 2}};
  const WeightSet start = SetOf(TUNING_START_VALUES);
  for (const MutationCase& c : cases) {
    const TuningState t{c.MP, 0.5, c.IP, 1};
    std::srand(21);
    for (int i = 0; i < NUM_EVALUATION_WEIGHTS * c.draws; ++i) std::rand();
    const int next = std::rand();
    std::srand(21);
    WeightSet w;
    EXPECT_GE(MutateWeights(start, t, w), MIN_TUNING_SUM);
    EXPECT_EQ(std::rand(), next) << "MP " << c.MP << ", IP " << c.IP;
    for (int i = 0; i < NUM_EVALUATION_WEIGHTS; ++i) EXPECT_EQ(WeightAt(w, i), c.each) << i;
    for (int i = NUM_EVALUATION_WEIGHTS; i < NUM_WEIGHTS; ++i)
      EXPECT_EQ(WeightAt(w, i), WeightAt(start, i)) << i;
  }
}

TEST(MutateWeights, ShiftsEachWeightByTheSecondDraw) {
  // With every shift and no inversion taken, each weight uses three draws:
  // the shift test, the shift, the inversion test.
  const WeightSet start = SetOf(TUNING_START_VALUES);
  const TuningState t{1.5, 0.75, 0.0, 1};
  std::srand(5);
  double shifted[NUM_EVALUATION_WEIGHTS];
  double sum = 0.0;
  for (double& v : shifted) {
    RandomReal();
    v = -1.0 + (1.0 - 2.0 * RandomReal()) * 0.75;
    RandomReal();
    sum += std::fabs(v);
  }
  std::srand(5);
  WeightSet w;
  MutateWeights(start, t, w);
  double absSum = 0.0;
  for (int i = 0; i < NUM_EVALUATION_WEIGHTS; ++i) {
    EXPECT_DOUBLE_EQ(WeightAt(w, i), shifted[i] / sum) << i;
    absSum += std::fabs(WeightAt(w, i));
  }
  EXPECT_NEAR(absSum, 1.0, 1e-12);
}

TEST(MutateWeights, WarnsOfAnAllZeroSet) {
  WeightSet zero = SetOf(TUNING_START_VALUES);
  for (int i = 0; i < NUM_EVALUATION_WEIGHTS; ++i) WeightAt(zero, i) = 0.0;
  const TuningState t{0.0, 1.0, 1.5, 1};
  std::srand(9);
  WeightSet w;
  EXPECT_EQ(MutateWeights(zero, t, w), 0.0);
  for (int i = 0; i < NUM_WEIGHTS; ++i) EXPECT_EQ(WeightAt(w, i), WeightAt(zero, i)) << i;
}

TEST(MutateWeights, GivesAbsoluteSumOneWithTheTuningParameters) {
  const WeightSet start = SetOf(TUNING_START_VALUES);
  TuningState t = InitialTuningState();
  std::srand(17);
  WeightSet best = start, w;
  for (int cycle = 0; cycle < 50; ++cycle) {
    BeginTuningCycle(t);
    EXPECT_GE(MutateWeights(best, t, w), MIN_TUNING_SUM);
    double absSum = 0.0;
    for (int i = 0; i < NUM_EVALUATION_WEIGHTS; ++i) absSum += std::fabs(WeightAt(w, i));
    EXPECT_NEAR(absSum, 1.0, 1e-12) << "cycle " << cycle;
    for (int i = NUM_EVALUATION_WEIGHTS; i < NUM_WEIGHTS; ++i)
      EXPECT_EQ(WeightAt(w, i), WeightAt(start, i)) << i;
    best = w;
  }
}

}  // namespace
