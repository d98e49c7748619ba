/*
 * Drives a MatchTally the way a match does: StartTally sets the number of pairs, TakePair or
 * TakeGame hands out work, and AddPairResult or AddGameResult brings results back in whatever
 * order they arrive. Results are counted in pair order, so the totals and the SPRT decision do not
 * depend on which game ended first. The helpers build results that differ only in pair number and
 * half points.
 */
#include "match/match_tally.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {
MatchSettings SprtSettings() {
  MatchSettings s;
  s.SprtOn = true;
  s.Sprt = SprtParameters{0, 20, 0.05, 0.05};
  return s;
}

// A pair whose first engine scored the given half points in its two games.
PairResult Pair(long number, int first, int second) {
  PairResult r;
  r.Pair = number;
  r.Games[0].FirstHalfPoints = first;
  r.Games[1].FirstHalfPoints = second;
  return r;
}

// Pairs 0 to count - 1: the first engine wins both games of every pair but
// each fifth, which it loses both.
std::vector<PairResult> Pairs(long count) {
  // Pairs 4, 9, 14 and so on are lost, so 200 pairs hold 160 won and 40 lost. The mix matters: if
  // all pairs were alike, counting them in the wrong order would go unnoticed.
  std::vector<PairResult> pairs;
  for (long p = 0; p < count; ++p) pairs.push_back(p % 5 == 4 ? Pair(p, 0, 0) : Pair(p, 2, 2));
  return pairs;
}

TEST(MatchTally, HandsOutEveryPairOnce) {
  MatchTally t;
  StartTally(t, 3);
  EXPECT_EQ(TakePair(t), 0);
  EXPECT_EQ(TakePair(t), 1);
  EXPECT_EQ(TakePair(t), 2);
  EXPECT_EQ(TakePair(t), -1);
}

TEST(MatchTally, CountsWinsDrawsLossesAndPentanomial) {
  MatchTally t;
  const MatchSettings s;
  StartTally(t, 4);
  // The half points of a pair add up to its slot in the pentanomial: 2+0=2, 1+1=2, 2+1=3 and 0+1=1
  // give {0, 1, 2, 1, 0}. Wins, draws and losses count single games, so they add up to 8.
  const PairResult pairs[] = {Pair(0, 2, 0), Pair(1, 1, 1), Pair(2, 2, 1), Pair(3, 0, 1)};
  for (const PairResult& p : pairs) AddPairResult(t, s, p);
  EXPECT_EQ(t.Counted, 4);
  EXPECT_EQ(t.Wins, 2);
  EXPECT_EQ(t.Draws, 4);
  EXPECT_EQ(t.Losses, 2);
  EXPECT_EQ(t.Counts, (Pentanomial{0, 1, 2, 1, 0}));
}

TEST(MatchTally, SprtStopsAtTheSamePairInAnyOrderOfArrival) {
  const MatchSettings s = SprtSettings();
  // In pair order.
  MatchTally inOrder;
  StartTally(inOrder, 200);
  for (const PairResult& p : Pairs(200)) {
    // Once the decision falls, TakePair gives -1 although pairs are left.
    if (TakePair(inOrder) < 0) break;
    AddPairResult(inOrder, s, p);
  }
  ASSERT_EQ(inOrder.Decision, SprtDecision::H1);
  // A decision at the last pair would leave nothing for the reversed run to ignore.
  ASSERT_LT(inOrder.Counted, 200);

  // All of them, in reverse: pairs beyond the decision are not counted.
  MatchTally reversed;
  StartTally(reversed, 200);
  std::vector<PairResult> pairs = Pairs(200);
  std::reverse(pairs.begin(), pairs.end());
  // Pair 199 comes first, so nothing can be counted until pair 0 arrives last. That one call then
  // counts forward from 0 up to the decision.
  for (const PairResult& p : pairs) AddPairResult(reversed, s, p);
  EXPECT_EQ(reversed.Decision, SprtDecision::H1);
  EXPECT_EQ(reversed.Counted, inOrder.Counted);
  EXPECT_EQ(reversed.Counts, inOrder.Counts);
  EXPECT_DOUBLE_EQ(reversed.Llr, inOrder.Llr);
  // Once decided, no more pairs go out.
  EXPECT_EQ(TakePair(reversed), -1);
}

TEST(MatchTally, WaitsForAGapAndCountsStragglersOnlyWhenAsked) {
  MatchTally t;
  const MatchSettings s;
  StartTally(t, 4);
  AddPairResult(t, s, Pair(1, 2, 2));
  AddPairResult(t, s, Pair(3, 2, 2));
  EXPECT_EQ(t.Counted, 0);
  AddPairResult(t, s, Pair(0, 0, 0));
  // Pair 0 frees itself and pair 1; pair 3 still waits behind the missing pair 2.
  EXPECT_EQ(t.Counted, 2);
  CountStragglers(t, s);
  EXPECT_EQ(t.Counted, 3);
  EXPECT_EQ(t.Counts, (Pentanomial{1, 0, 0, 0, 2}));
}

TEST(MatchTally, IgnoresPairsOutOfRangeOrTwice) {
  MatchTally t;
  const MatchSettings s;
  StartTally(t, 2);
  AddPairResult(t, s, Pair(0, 2, 2));
  // This repeat has other half points than the first result, so overwriting or adding it would
  // show in Counts.
  AddPairResult(t, s, Pair(0, 0, 0));
  AddPairResult(t, s, Pair(5, 0, 0));
  AddPairResult(t, s, Pair(-1, 0, 0));
  EXPECT_EQ(t.Counted, 1);
  EXPECT_EQ(t.Counts, (Pentanomial{0, 0, 0, 0, 1}));
}

TEST(MatchTally, HandsOutEveryGameOnceAndCountsAPairWhenBothAreIn) {
  MatchTally t;
  const MatchSettings s;
  StartTally(t, 2);
  // Games are numbered across pairs: two pairs give games 0 to 3.
  for (long game = 0; game < 4; ++game) EXPECT_EQ(TakeGame(t), game);
  EXPECT_EQ(TakeGame(t), -1);
  const std::vector<PairResult> pairs = {Pair(0, 2, 1), Pair(1, 0, 2)};
  // Out of order, one game twice: pair 0 waits for its first game.
  AddGameResult(t, s, 0, 1, pairs[0].Games[1]);
  AddGameResult(t, s, 1, 0, pairs[1].Games[0]);
  // The repeat scores 2 where the first arrival scored 1. If it replaced that one, pair 0 would
  // total 4 instead of 3 and land in the last slot.
  AddGameResult(t, s, 0, 1, pairs[1].Games[1]);
  EXPECT_EQ(t.Counted, 0);
  AddGameResult(t, s, 0, 0, pairs[0].Games[0]);
  EXPECT_EQ(t.Counted, 1);
  // Out of range.
  for (const auto& [pair, index] : {std::pair<long, int>{2, 0}, {-1, 0}, {1, 2}, {1, -1}})
    AddGameResult(t, s, pair, index, pairs[1].Games[1]);
  EXPECT_EQ(t.Counted, 1);
  AddGameResult(t, s, 1, 1, pairs[1].Games[1]);
  EXPECT_EQ(t.Counted, 2);
  EXPECT_EQ(t.Counts, (Pentanomial{0, 0, 1, 1, 0}));
  EXPECT_EQ(t.Results[0].Pair, 0);
  EXPECT_EQ(t.Results[1].Pair, 1);
}

TEST(MatchTally, SprtStopsGameByGameAtThePairItStopsAtPairByPair) {
  const MatchSettings s = SprtSettings();
  MatchTally byPair;
  StartTally(byPair, 200);
  for (const PairResult& p : Pairs(200)) AddPairResult(byPair, s, p);
  ASSERT_EQ(byPair.Decision, SprtDecision::H1);

  // Second games first, then first games, from the last pair back.
  MatchTally byGame;
  StartTally(byGame, 200);
  const std::vector<PairResult> pairs = Pairs(200);
  // No pair is complete during the first pass, and pair 0 is the last to be completed in the
  // second, so all counting happens in the final call.
  for (int index : {1, 0})
    for (long p = 199; p >= 0; --p)
      AddGameResult(byGame, s, p, index, pairs[static_cast<size_t>(p)].Games[index]);
  EXPECT_EQ(byGame.Decision, SprtDecision::H1);
  EXPECT_EQ(byGame.Counted, byPair.Counted);
  EXPECT_EQ(byGame.Counts, byPair.Counts);
  EXPECT_EQ(TakeGame(byGame), -1);
}

TEST(MatchTally, AbortStopsHandingOut) {
  MatchTally t;
  StartTally(t, 5);
  EXPECT_EQ(TakePair(t), 0);
  // TakeGame starts at 0 even after TakePair has given out pair 0: the two keep separate counts.
  EXPECT_EQ(TakeGame(t), 0);
  t.AbortReason = "no way on";
  EXPECT_EQ(TakePair(t), -1);
  EXPECT_EQ(TakeGame(t), -1);
}
}  // namespace
