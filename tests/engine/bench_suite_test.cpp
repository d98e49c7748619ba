#include "bench/bench_suite.h"

#include <gtest/gtest.h>

namespace {

// The recorded figures of the search suite. They change only when the
// behaviour of the rules, the evaluation, the setup choice or the search
// changes; update them only together with such a change, on purpose, with
// the reason in the commit message.
constexpr long long SUITE_POSITIONS = 364668;
constexpr uint64_t SUITE_SIGNATURE = 0x34e492c0e55181e9ull;

TEST(SearchSuite, KeepsItsSignature) {
  const bench::SuiteResult r = bench::RunSearchSuite();
  EXPECT_EQ(r.Positions, SUITE_POSITIONS);
  EXPECT_EQ(r.Signature, SUITE_SIGNATURE);
}

}  // namespace
