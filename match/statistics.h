#pragma once

#include <array>

// The figures of a match from the first engine's point of view. Games are
// played in pairs from one opening with colours reversed, so the unit of
// sampling is the pair: its score is 0, 0.5, 1, 1.5 or 2 points.

// Pair scores as the index of the pentanomial counts: 0 two losses, 1 a
// loss and a draw, 2 two draws or a win and a loss, 3 a win and a draw,
// 4 two wins.
constexpr int PENTANOMIAL_SIZE = 5;
using Pentanomial = std::array<long, PENTANOMIAL_SIZE>;

// The two-sided 95% quantile of the normal distribution.
constexpr double NORMAL_QUANTILE_975 = 1.959963984540054;

// Logistic Elo of a score fraction and back. EloOfScore is infinite at 0
// and 1.
double EloOfScore(double score);
double ScoreOfElo(double elo);

// Score and logistic Elo with its 95% interval, from the mean and variance
// of the pair scores (each scaled to 0..1). Elo bounds are infinite when
// the interval of the score reaches 0 or 1.
struct EloEstimate {
  long Pairs;
  double Score;  // points per game, 0 to 1
  double Elo;
  double EloLower;
  double EloUpper;
};
EloEstimate EstimateElo(const Pentanomial& counts);

// The generalized log-likelihood ratio of H1 (Elo elo1) against H0 (Elo
// elo0), both in logistic Elo, on the pentanomial counts: the observed
// distribution of pair scores is fitted by maximum likelihood under each
// hypothesis's expected score, and the ratio summed over the pairs. Empty
// counts are replaced by a small prior so that no fitted probability is 0.
double PentanomialLLR(const Pentanomial& counts, double elo0, double elo1);

// The sequential test's parameters and its decision bounds.
struct SprtParameters {
  double Elo0;
  double Elo1;
  double Alpha;  // chance of accepting H1 when H0 holds
  double Beta;   // chance of accepting H0 when H1 holds
};
double SprtLowerBound(const SprtParameters& sprt);  // log(beta / (1 - alpha))
double SprtUpperBound(const SprtParameters& sprt);  // log((1 - beta) / alpha)

// The outcome of the test so far.
enum class SprtDecision { CONTINUE, H0, H1 };
SprtDecision DecideSprt(const SprtParameters& sprt, double llr);
