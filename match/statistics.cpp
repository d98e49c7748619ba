#include "match/statistics.h"

#include <cmath>
#include <limits>

namespace {
// The weight given to a pair score that has not occurred yet.
constexpr double EMPTY_COUNT_PRIOR = 1e-3;
// Bisection steps for the fitted distribution; each halves an interval
// that starts at most a few units wide, so 200 reach the double's limit.
constexpr int SECULAR_STEPS = 200;

double PairScore(int index) { return index / static_cast<double>(PENTANOMIAL_SIZE - 1); }

struct Distribution {
  double P[PENTANOMIAL_SIZE];
};

// The observed distribution of the pair scores, with the prior for the
// empty counts; total receives the number of pairs it stands for.
Distribution ObservedDistribution(const Pentanomial& counts, double& total) {
  Distribution d{};
  total = 0;
  for (int i = 0; i < PENTANOMIAL_SIZE; ++i) {
    d.P[i] = counts[i] > 0 ? static_cast<double>(counts[i]) : EMPTY_COUNT_PRIOR;
    total += d.P[i];
  }
  for (double& p : d.P) p /= total;
  return d;
}

// The distribution closest in likelihood to observed whose expected pair
// score is s: q_i = p_i / (1 + x (a_i - s)) where x solves
// sum p_i (a_i - s) / (1 + x (a_i - s)) = 0. The left side falls strictly
// with x on the interval where every denominator is positive, so
// bisection finds the root. Needs 0 < s < 1.
Distribution FitExpectedScore(const Distribution& observed, double s) {
  double lo = -1.0 / (PairScore(PENTANOMIAL_SIZE - 1) - s);
  double hi = -1.0 / (PairScore(0) - s);
  const auto slope = [&](double x) {
    double sum = 0;
    for (int i = 0; i < PENTANOMIAL_SIZE; ++i) {
      const double a = PairScore(i) - s;
      sum += observed.P[i] * a / (1 + x * a);
    }
    return sum;
  };
  for (int step = 0; step < SECULAR_STEPS; ++step) {
    const double mid = 0.5 * (lo + hi);
    if (mid <= lo || mid >= hi) break;
    if (slope(mid) > 0)
      lo = mid;
    else
      hi = mid;
  }
  const double x = 0.5 * (lo + hi);
  Distribution fitted{};
  for (int i = 0; i < PENTANOMIAL_SIZE; ++i)
    fitted.P[i] = observed.P[i] / (1 + x * (PairScore(i) - s));
  return fitted;
}
}  // namespace

double EloOfScore(double score) {
  if (score <= 0) return -std::numeric_limits<double>::infinity();
  if (score >= 1) return std::numeric_limits<double>::infinity();
  return -400.0 * std::log10(1.0 / score - 1.0);
}

double ScoreOfElo(double elo) { return 1.0 / (1.0 + std::pow(10.0, -elo / 400.0)); }

EloEstimate EstimateElo(const Pentanomial& counts) {
  EloEstimate e{};
  for (long n : counts) e.Pairs += n;
  if (e.Pairs == 0) {
    e.Score = 0.5;
    e.EloLower = -std::numeric_limits<double>::infinity();
    e.EloUpper = std::numeric_limits<double>::infinity();
    return e;
  }
  double mean = 0;
  for (int i = 0; i < PENTANOMIAL_SIZE; ++i) mean += counts[i] * PairScore(i);
  mean /= e.Pairs;
  double variance = 0;
  for (int i = 0; i < PENTANOMIAL_SIZE; ++i) {
    const double d = PairScore(i) - mean;
    variance += counts[i] * d * d;
  }
  variance /= e.Pairs;
  const double margin = NORMAL_QUANTILE_975 * std::sqrt(variance / e.Pairs);
  e.Score = mean;
  e.Elo = EloOfScore(mean);
  e.EloLower = EloOfScore(mean - margin);
  e.EloUpper = EloOfScore(mean + margin);
  return e;
}

double PentanomialLLR(const Pentanomial& counts, double elo0, double elo1) {
  double total = 0;
  const Distribution observed = ObservedDistribution(counts, total);
  const Distribution h0 = FitExpectedScore(observed, ScoreOfElo(elo0));
  const Distribution h1 = FitExpectedScore(observed, ScoreOfElo(elo1));
  double llr = 0;
  for (int i = 0; i < PENTANOMIAL_SIZE; ++i) llr += observed.P[i] * std::log(h1.P[i] / h0.P[i]);
  return total * llr;
}

double SprtLowerBound(const SprtParameters& sprt) { return std::log(sprt.Beta / (1 - sprt.Alpha)); }

double SprtUpperBound(const SprtParameters& sprt) { return std::log((1 - sprt.Beta) / sprt.Alpha); }

SprtDecision DecideSprt(const SprtParameters& sprt, double llr) {
  if (llr >= SprtUpperBound(sprt)) return SprtDecision::H1;
  if (llr <= SprtLowerBound(sprt)) return SprtDecision::H0;
  return SprtDecision::CONTINUE;
}
