/*
 * Tests the small integer helpers, the random numbers and the ways the program ends. Calls that
 * end the process or use up the single InitRandom run in a child through EXPECT_EXIT, which checks
 * the exit status and matches standard error against a pattern. Seeds are fixed where draws are
 * compared or counted, so those tests give the same result on each run.
 */
#include "base/support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The last case pairs both ends of the int range, where a helper that subtracted its arguments
// would overflow. The smallest int is written as a difference because 2147483648 does not fit an
// int.
TEST(Support, IntegerHelpers) {
  struct Case {
    int a, b, sign, max, min;
  } cases[] = {{-7, 3, -1, 3, -7},
               {0, 0, 0, 0, 0},
               {3, 3, 1, 3, 3},
               {5, -2, 1, 5, -2},
               {-2147483647 - 1, 2147483647, -1, 2147483647, -2147483647 - 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(Sign(c.a), c.sign) << c.a;
    EXPECT_EQ(Max(c.a, c.b), c.max) << c.a << "," << c.b;
    EXPECT_EQ(Min(c.a, c.b), c.min) << c.a << "," << c.b;
  }
}

TEST(Support, RandomIntStaysInRangeAndReachesEveryValue) {
  std::srand(4711);
  for (int n : {1, 2, 7, 49}) {
    std::vector<int> seen(n, 0);
    // With 200 draws per value, an even generator misses a given value with a chance of about
    // e^-200.
    for (int i = 0; i < 200 * n; ++i) {
      const int r = RandomInt(n);
      // These must be assertions that stop the test, because r indexes seen just below.
      ASSERT_GE(r, 0);
      ASSERT_LT(r, n);
      ++seen[r];
    }
    for (int v = 0; v < n; ++v) EXPECT_GT(seen[v], 0) << "n " << n << " value " << v;
  }
}

TEST(Support, RandomRealLiesBetweenZeroAndOne) {
  std::srand(4711);
  // Both start at the opposite end, so the first draw can replace either; the final checks then
  // show that the draws spread over nearly the whole range.
  double low = 1.0, high = 0.0;
  for (int i = 0; i < 10000; ++i) {
    const double r = RandomReal();
    ASSERT_GE(r, 0.0);
    ASSERT_LE(r, 1.0);
    low = r < low ? r : low;
    high = r > high ? r : high;
  }
  EXPECT_LT(low, 0.01);
  EXPECT_GT(high, 0.99);
}

// InitRandom may run once a process, so each case runs in a child.
TEST(SupportDeathTest, InitRandomAllowsOnlyOneCall) {
  EXPECT_EXIT(
      {
        InitRandom(5);
        InitRandom(5);
      },
      ::testing::ExitedWithCode(1),
      "^InitRandom: error: Only one call of InitRandom is allowed !\n$");
  // A call with 0 counts as the one call too, although it names no seed.
  EXPECT_EXIT(
      {
        InitRandom(0);
        InitRandom(9);
      },
      ::testing::ExitedWithCode(1), "Only one call of InitRandom is allowed");
}

TEST(SupportDeathTest, InitRandomWithoutSeedTakesTheClock) {
  // The pattern demands that nothing is printed. ExitProgram is needed because a statement that
  // merely returns fails EXPECT_EXIT.
  EXPECT_EXIT(
      {
        InitRandom(0);
        ExitProgram(0);
      },
      ::testing::ExitedWithCode(0), "^$");
}

// A positive seed seeds the standard generator, so the draws repeat.
TEST(SupportDeathTest, PositiveSeedRepeatsTheDraws) {
  // The parent works out the draws with the standard seeding call, which leaves InitRandom unused
  // for the child. The child prints to standard error, the stream that the pattern is matched
  // against.
  std::srand(42);
  std::string expected;
  for (int i = 0; i < 8; ++i) expected += std::to_string(RandomInt(1000)) + " ";
  EXPECT_EXIT(
      {
        InitRandom(42);
        for (int i = 0; i < 8; ++i) std::fprintf(stderr, "%i ", RandomInt(1000));
        ExitProgram(0);
      },
      ::testing::ExitedWithCode(0), "^" + expected + "$");
}

// A reseed may come any number of times after InitRandom, and starts the
// draws of its seed again; before InitRandom it is a fault.
TEST(SupportDeathTest, ReseedRandomRepeatsTheDrawsOfItsSeed) {
  std::srand(42);
  std::string expected;
  for (int i = 0; i < 4; ++i) expected += std::to_string(RandomInt(1000)) + " ";
  EXPECT_EXIT(
      {
        InitRandom(7);
        for (int round = 0; round < 2; ++round) {
          // Both rounds must print the same four numbers, whatever seed InitRandom was given and
          // however many draws came before.
          ReseedRandom(42);
          for (int i = 0; i < 4; ++i) std::fprintf(stderr, "%i ", RandomInt(1000));
        }
        ExitProgram(0);
      },
      ::testing::ExitedWithCode(0), "^" + expected + expected + "$");
  EXPECT_EXIT(ReseedRandom(42), ::testing::ExitedWithCode(1),
              "^ReseedRandom: error: InitRandom was not called !\n$");
}

TEST(SupportDeathTest, ErrorExitPrintsItsMessageAndEndsWithStatusOne) {
  EXPECT_EXIT(ErrorExit("GetPossibleMoves: MoveCount=%i!\n", 811), ::testing::ExitedWithCode(1),
              "^GetPossibleMoves: MoveCount=811!\n$");
}

TEST(SupportDeathTest, ExitProgramFlushesAndEndsWithTheGivenStatus) {
  // Status 3 differs from the usual 0 and 1, so it can only be the argument passed on.
  EXPECT_EXIT(
      {
        std::fprintf(stderr, "last words");
        ExitProgram(3);
      },
      ::testing::ExitedWithCode(3), "^last words$");
}

}  // namespace
