#include "engine/game_analysis.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/settings.h"
#include "rules/start_position.h"

namespace {

// The values of a game seen from White, the side to move in each position
// and the half-moves that lost most, as "n:loss" per side, worst first.
struct LossCase {
  const char* Name;
  std::vector<double> Values;
  std::vector<int> Valid;  // empty: every value is known
  std::vector<int> Side;
  std::vector<std::string> White, Black;
};

std::vector<std::string> Listed(const LosingHalfMove* list, int count) {
  std::vector<std::string> texts;
  for (int i = 0; i < count; ++i)
    texts.push_back(std::to_string(list[i].MoveNr) + ":" +
                    std::to_string(static_cast<int>(list[i].Loss)));
  return texts;
}

const LossCase LOSS_CASES[] = {
    // White's half-move 0 -> 1 drops White's value by 3, Black's 1 -> 2
    // raises it by 5 (a loss of 5 for Black), White's 2 -> 3 gains.
    {"EachSideItsOwn", {0, -3, 2, 4}, {}, {WHITE, BLACK, WHITE, BLACK}, {"1:3"}, {"2:5"}},
    // Only losses count; a gain or no change is not listed.
    {"NoLosses", {0, 0, -1, -1}, {}, {WHITE, BLACK, WHITE, BLACK}, {}, {}},
    // At most three a side, worst first; an equal loss keeps the earlier.
    {"ThreeWorstFirst",
     {10, 8, 8, 4, 4, 3, 3, 1, 1, -4, -4},
     {},
     {WHITE, BLACK, WHITE, BLACK, WHITE, BLACK, WHITE, BLACK, WHITE, BLACK, WHITE},
     {"9:5", "3:4", "1:2"},
     {}},
    // A pass keeps the side of the position it was made in; a position
    // without a value ends no half-move.
    {"UnknownValuesAreSkipped",
     {0, -2, 0, -6},
     {1, 1, 0, 1},
     {WHITE, WHITE, BLACK, BLACK},
     {"1:2"},
     {}},
};

TEST(MostLosingHalfMoves, AreFoundForEachSide) {
  for (const LossCase& c : LOSS_CASES) {
    SCOPED_TRACE(c.Name);
    std::vector<int> valid = c.Valid.empty() ? std::vector<int>(c.Values.size(), 1) : c.Valid;
    LosingHalfMove lost[2][MOST_LOSING_PER_SIDE];
    int count[2] = {-1, -1};
    FindMostLosingHalfMoves(c.Values.data(), valid.data(), c.Side.data(), 0,
                            static_cast<int>(c.Values.size()) - 1, lost, count);
    EXPECT_EQ(Listed(lost[WHITE], count[WHITE]), c.White);
    EXPECT_EQ(Listed(lost[BLACK], count[BLACK]), c.Black);
  }
}

// A game still in its setup has nothing to analyse.
TEST(GameAnalysis, BeginsAfterTheSetup) {
  SetDefaultConfiguration();
  InitData();
  static GameHistory history;
  GenerateEmptyStartPosition(history.PositionList[0], STANDARD_BOARD);
  history.MaxMoveNr = 0;
  const GameAnalysis analysis = AnalyzeGame(history, 5000);
  EXPECT_TRUE(analysis.Positions.empty());
  EXPECT_EQ(analysis.StoppedFlag, 0);
  EXPECT_EQ(analysis.LostCount[WHITE] + analysis.LostCount[BLACK], 0);
}

}  // namespace
