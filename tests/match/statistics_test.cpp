#include "match/statistics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
// Pentanomial counts worst to best with the figures the established match
// runners publish for them. fastchess's own tests give the logistic Elo
// and its 95% half-width for pentanomials of 6 counts (two draws and a win
// with a loss apart, which count alike here), and the generalized SPRT LLR
// for two logistic pentanomial runs; their tolerance is 1%.
struct EloCase {
  Pentanomial Counts;
  double Elo;
  double HalfWidth;
};
const EloCase ELO_CASES[] = {
    {{34, 54, 31 + 32, 64, 75}, 55.58, 27.65},
    {{332, 433, 457 + 41, 333, 334}, -8.64, 10.33},
    {{7895, 8757, 5485 + 200, 568, 9999}, -21.04, 2.95},
};

struct LlrCase {
  Pentanomial Counts;
  double Elo0;
  double Elo1;
  double Llr;
};
const LlrCase LLR_CASES[] = {
    {{223, 9863, 20279 + 1000, 10037, 246}, 0.5, 2.5, -3.07},
    {{871, 26175, 55003 + 980, 26678, 821}, 0.0, 2.0, -4.98},
};

TEST(Statistics, EloAndIntervalMatchPublishedFigures) {
  for (const EloCase& c : ELO_CASES) {
    const EloEstimate e = EstimateElo(c.Counts);
    EXPECT_NEAR(e.Elo, c.Elo, 0.01 * std::abs(c.Elo)) << c.Elo;
    EXPECT_NEAR((e.EloUpper - e.EloLower) / 2, c.HalfWidth, 0.01 * c.HalfWidth) << c.Elo;
    EXPECT_LT(e.EloLower, e.Elo);
    EXPECT_GT(e.EloUpper, e.Elo);
  }
}

TEST(Statistics, LlrMatchesPublishedFigures) {
  for (const LlrCase& c : LLR_CASES)
    EXPECT_NEAR(PentanomialLLR(c.Counts, c.Elo0, c.Elo1), c.Llr, 0.01 * std::abs(c.Llr)) << c.Llr;
}

TEST(Statistics, ScoreAndCountsOfSmallMatches) {
  // Two pairs of two draws each, and one pair won twice: 4 of 6 points.
  const EloEstimate e = EstimateElo({0, 0, 2, 0, 1});
  EXPECT_EQ(e.Pairs, 3);
  EXPECT_DOUBLE_EQ(e.Score, 4.0 / 6.0);
  EXPECT_NEAR(e.Elo, EloOfScore(4.0 / 6.0), 1e-12);
}

TEST(Statistics, EvenMatchHasZeroEloAndSymmetricInterval) {
  const EloEstimate e = EstimateElo({5, 10, 20, 10, 5});
  EXPECT_NEAR(e.Elo, 0, 1e-9);
  EXPECT_NEAR(e.EloLower, -e.EloUpper, 1e-9);
  EXPECT_GT(e.EloUpper, 0);
}

TEST(Statistics, OneSidedMatchHasUnboundedElo) {
  const EloEstimate won = EstimateElo({0, 0, 0, 0, 7});
  EXPECT_TRUE(std::isinf(won.Elo) && won.Elo > 0);
  const EloEstimate lost = EstimateElo({7, 0, 0, 0, 0});
  EXPECT_TRUE(std::isinf(lost.Elo) && lost.Elo < 0);
  const EloEstimate none = EstimateElo({0, 0, 0, 0, 0});
  EXPECT_EQ(none.Pairs, 0);
  EXPECT_TRUE(std::isinf(none.EloUpper));
}

TEST(Statistics, EloAndScoreAreInverse) {
  for (double elo : {-800.0, -100.0, 0.0, 3.5, 400.0})
    EXPECT_NEAR(EloOfScore(ScoreOfElo(elo)), elo, 1e-9);
  EXPECT_DOUBLE_EQ(ScoreOfElo(400), 10.0 / 11.0);
}

TEST(Statistics, LlrFollowsTheEvidence) {
  // Mirrored counts give mirrored ratios for mirrored hypotheses, and
  // strong wins favour the stronger hypothesis.
  const Pentanomial good{1, 5, 20, 30, 20};
  const Pentanomial bad{20, 30, 20, 5, 1};
  EXPECT_GT(PentanomialLLR(good, 0, 10), 0);
  EXPECT_LT(PentanomialLLR(bad, 0, 10), 0);
  EXPECT_NEAR(PentanomialLLR(good, -5, 5), -PentanomialLLR(bad, -5, 5), 1e-9);
  EXPECT_NEAR(PentanomialLLR(good, 3, 3), 0, 1e-12);
  // With no pairs at all only the prior remains, which is nearly nothing.
  EXPECT_NEAR(PentanomialLLR({0, 0, 0, 0, 0}, 0, 5), 0, 1e-3);
}

TEST(Statistics, SprtBoundsAndDecisions) {
  const SprtParameters sprt{0, 5, 0.05, 0.05};
  EXPECT_NEAR(SprtLowerBound(sprt), -std::log(19.0), 1e-12);
  EXPECT_NEAR(SprtUpperBound(sprt), std::log(19.0), 1e-12);
  const struct {
    double Llr;
    SprtDecision Decision;
  } cases[] = {{0.0, SprtDecision::CONTINUE},  {2.95, SprtDecision::H1},
               {3.0, SprtDecision::H1},        {-2.95, SprtDecision::H0},
               {-2.9, SprtDecision::CONTINUE}, {2.9, SprtDecision::CONTINUE}};
  for (const auto& c : cases) EXPECT_EQ(DecideSprt(sprt, c.Llr), c.Decision) << c.Llr;
}
}  // namespace
