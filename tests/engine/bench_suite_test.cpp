#include "bench/bench_suite.h"

#include <gtest/gtest.h>

#include "bench/strong_suite.h"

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

// The same for the strong engine's suite, under the same rule.
constexpr long long STRONG_SUITE_POSITIONS = 530702;
constexpr uint64_t STRONG_SUITE_SIGNATURE = 0x2435ef69549c92b2ull;

TEST(StrongSearchSuite, KeepsItsSignature) {
  const bench::SuiteResult r = bench::RunStrongSearchSuite();
  EXPECT_EQ(r.Positions, STRONG_SUITE_POSITIONS);
  EXPECT_EQ(r.Signature, STRONG_SUITE_SIGNATURE);
}

}  // namespace
