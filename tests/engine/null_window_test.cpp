#include "engine/null_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

// The step on the bits must give std::nextafter's double in every case:
// both zeros, subnormals, the ends of the value scales, powers of two
// where the spacing changes, and the bound itself and beyond.
TEST(NullWindowTop, IsTheNextDoubleTowardTheOpenBound) {
  using limits = std::numeric_limits<double>;
  const double cases[] = {0.0,
                          -0.0,
                          limits::denorm_min(),
                          -limits::denorm_min(),
                          limits::min(),
                          -limits::min(),
                          1.0,
                          -1.0,
                          0.5,
                          -0.5,
                          2.0,
                          -2.0,
                          1000.0,
                          -135000.0,
                          0.25,
                          0.05,
                          LOW_INIT_VALUE,
                          -OPEN_BOUND,
                          std::nextafter(OPEN_BOUND, 0.0),
                          OPEN_BOUND,
                          2.0 * OPEN_BOUND,
                          -limits::max(),
                          -limits::infinity()};
  for (double alpha : cases) {
    const double expected = std::nextafter(alpha, OPEN_BOUND);
    const double top = NullWindowTop(alpha);
    EXPECT_EQ(std::signbit(top), std::signbit(expected)) << alpha;
    EXPECT_EQ(top, expected) << alpha;
  }
  std::mt19937_64 rng(5);
  std::uniform_real_distribution<double> values(-2.0e5, 2.0e5);
  for (int k = 0; k < 10000; ++k) {
    const double alpha = values(rng);
    ASSERT_EQ(NullWindowTop(alpha), std::nextafter(alpha, OPEN_BOUND)) << alpha;
  }
}

}  // namespace
