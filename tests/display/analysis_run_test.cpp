#include "display/play/analysis_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The half-moves the analysis marks as the worst of each side.

namespace {
TEST(WorstHalfMoves, AreTheLargestLossesOfEachSide) {
  // Values seen from White; White moves in even positions.
  const double values[] = {0, 1, -2, -1, -1, 3, 2, 2.5, -4};
  const int valid[] = {1, 1, 1, 1, 1, 1, 0, 1, 1};
  const int side[] = {0, 1, 0, 1, 0, 1, 0, 1, 0};
  MarkedHalfMove worst[2 * WORST_PER_SIDE];
  const int n = FindWorstHalfMoves(values, valid, side, 0, 8, worst);
  std::vector<std::string> got;
  for (int i = 0; i < n; ++i) {
    got.push_back(std::to_string(worst[i].MoveNr) + ":" + std::to_string(worst[i].Side) + ":" +
                  std::to_string(static_cast<int>(worst[i].Drop * 100)));
  }
  // Every half-move gains for its side, and the one from 6 has no value
  // to compare: nothing is lost.
  EXPECT_TRUE(got.empty()) << got.size();

  const double swing[] = {0, -1, 2, -3, 4, -5, 6, -7};
  const int all[] = {1, 1, 1, 1, 1, 1, 1, 1};
  const int turns[] = {0, 1, 0, 1, 0, 1, 0, 1};
  const int m = FindWorstHalfMoves(swing, all, turns, 0, 7, worst);
  got.clear();
  for (int i = 0; i < m; ++i) {
    got.push_back(std::to_string(worst[i].MoveNr) + ":" + std::to_string(worst[i].Side) + ":" +
                  std::to_string(static_cast<int>(worst[i].Drop)));
  }
  // White loses 1, 5, 9 and 13 with the half-moves to 1, 3, 5 and 7;
  // Black 3, 7 and 11 with those to 2, 4 and 6. The three worst of each.
  EXPECT_EQ(got,
            (std::vector<std::string>{"7:0:13", "5:0:9", "3:0:5", "6:1:11", "4:1:7", "2:1:3"}));
}

TEST(AnalysisScale, CountsAnExactValueAsAThousandPerStone) {
  EXPECT_EQ(OnEvaluationScale(-2, 1), -2000);
  EXPECT_EQ(OnEvaluationScale(-2, 0), -2);
}
}  // namespace
