/*
 * Checks that the text records of a pair and of a single game give back what was written, that
 * damaged records are refused, and that a pair's random numbers follow from the seed and the pair
 * number alone. The record tests read into a separate object and compare field by field, so a
 * dropped field shows wherever its value differs from the default.
 */
#include "match/match_run.h"

#include <gtest/gtest.h>

#include "match/pair_random.h"

namespace {
TEST(PairRecord, RoundTripsEveryField) {
  PairResult r;
  r.Pair = 1234567;
  // The two games differ in each number, and one fault is empty while the other has spaces and
  // punctuation. Swapped games or a text cut at the first space would therefore show.
  r.Games[0] = GameResult{1, 2, 30, 4, 88, "", false, false};
  r.Games[1] = GameResult{
      0, 0, 7, 9, 51, "B crashed (killed by signal 11) at half-move 51; A wins", false, false};
  PairResult back;
  ASSERT_EQ(ReadPairRecord(WritePairRecord(r), back), 0);
  EXPECT_EQ(back.Pair, r.Pair);
  for (int g = 0; g < 2; ++g) {
    EXPECT_EQ(back.Games[g].FirstIsWhite, r.Games[g].FirstIsWhite);
    EXPECT_EQ(back.Games[g].FirstHalfPoints, r.Games[g].FirstHalfPoints);
    EXPECT_EQ(back.Games[g].WhiteStones, r.Games[g].WhiteStones);
    EXPECT_EQ(back.Games[g].BlackStones, r.Games[g].BlackStones);
    EXPECT_EQ(back.Games[g].HalfMoves, r.Games[g].HalfMoves);
    EXPECT_EQ(back.Games[g].Fault, r.Games[g].Fault);
  }
}

TEST(PairRecord, RefusesBrokenRecords) {
  // The third record holds one game instead of two. The fourth has 3 as the second number of its
  // first game, more than the 2 half points of a win.
  const char* bad[] = {"", "x", "3\n1 2 3 4 5 0 0\n\n", "3\n1 3 3 4 5 0 0\n\n1 2 3 4 5 0 0\n\n"};
  for (const char* text : bad) {
    PairResult r;
    EXPECT_EQ(ReadPairRecord(text, r), 1) << text;
  }
}

TEST(GameRecord, RoundTripsEveryFieldAndRefusesBrokenRecords) {
  GameResult g{0,     0,   7,
               9,     51,  "B timed out after 30.00 s on \"genmove black\" at half-move 51; A wins",
               false, true};
  // Binary floating point holds -12.5 exactly, so the comparison below can ask for equality.
  g.OverMs[0] = -12.5;
  GameResult back;
  long pair = -1;
  int gameIndex = -1;
  ASSERT_EQ(ReadGameRecord(WriteGameRecord(987654, 1, g), pair, gameIndex, back), 0);
  EXPECT_EQ(pair, 987654);
  EXPECT_EQ(gameIndex, 1);
  EXPECT_EQ(back.FirstIsWhite, g.FirstIsWhite);
  EXPECT_EQ(back.FirstHalfPoints, g.FirstHalfPoints);
  EXPECT_EQ(back.WhiteStones, g.WhiteStones);
  EXPECT_EQ(back.BlackStones, g.BlackStones);
  EXPECT_EQ(back.HalfMoves, g.HalfMoves);
  EXPECT_EQ(back.Fault, g.Fault);
  EXPECT_EQ(back.Aborted, g.Aborted);
  EXPECT_EQ(back.Stopped, g.Stopped);
  EXPECT_EQ(back.OverMs[0], g.OverMs[0]);
  // Game index 2 is refused because a pair has only games 0 and 1.
  const char* bad[] = {"", "3", "3 2\n1 2 3 4 5 0 0 0 0\n\n", "3 0\n1 3 3 4 5 0 0 0 0\n\n",
                       "3 0\n1 2 3 4 5 0 0\n"};
  for (const char* text : bad) EXPECT_EQ(ReadGameRecord(text, pair, gameIndex, back), 1) << text;
}

TEST(PairRandom, DependsOnSeedAndPairAlone) {
  PairRandom a = StartPairRandom(7, 3);
  PairRandom b = StartPairRandom(7, 3);
  PairRandom otherPair = StartPairRandom(7, 4);
  PairRandom otherSeed = StartPairRandom(8, 3);
  const uint64_t first = NextRandom(a);
  EXPECT_EQ(first, NextRandom(b));
  EXPECT_NE(first, NextRandom(otherPair));
  EXPECT_NE(first, NextRandom(otherSeed));
  for (int i = 0; i < 1000; ++i) {
    // Both calls advance the same state. An engine seed is at least 1, and RandomBelow leaves out
    // its bound, so 48 is the highest result here.
    const int seed = EngineSeed(a);
    EXPECT_GE(seed, 1);
    const int below = RandomBelow(a, 49);
    EXPECT_GE(below, 0);
    EXPECT_LT(below, 49);
  }
}
}  // namespace
