/*
 * Keeps the score of a match whose games finish in any order. Games or pairs are handed out by a
 * counter, results are stored by pair, and CountPair adds them to the figures in pair order as
 * gaps close. Nothing here locks, so threads sharing a tally must do so themselves.
 */
#include "match/match_tally.h"

namespace {
void CountPair(MatchTally& t, const MatchSettings& settings, const PairResult& r) {
  ++t.Counts[PairScoreIndex(r)];
  for (const GameResult& g : r.Games) {
    if (g.FirstHalfPoints == 2)
      ++t.Wins;
    else if (g.FirstHalfPoints == 1)
      ++t.Draws;
    else
      ++t.Losses;
  }
  ++t.Counted;
  t.Included[static_cast<size_t>(r.Pair)] = 1;
  // The ratio is worked out anew from all Counts, and the decision made here stops both handing
  // out and counting.
  if (settings.SprtOn) {
    t.Llr = PentanomialLLR(t.Counts, settings.Sprt.Elo0, settings.Sprt.Elo1);
    t.Decision = DecideSprt(settings.Sprt, t.Llr);
  }
}
}  // namespace

void StartTally(MatchTally& tally, long pairs) {
  tally = MatchTally{};
  tally.PairsWanted = pairs;
  tally.Results.resize(static_cast<size_t>(pairs));
  tally.Done.assign(static_cast<size_t>(pairs), 0);
  tally.Included.assign(static_cast<size_t>(pairs), 0);
  tally.GamesIn.assign(static_cast<size_t>(pairs), 0);
}

long TakePair(MatchTally& tally) {
  if (tally.Decision != SprtDecision::CONTINUE || !tally.AbortReason.empty()) return -1;
  if (tally.NextPair >= tally.PairsWanted) return -1;
  return tally.NextPair++;
}

// NextGame and NextPair advance separately, so one match must use only one of the two functions.
long TakeGame(MatchTally& tally) {
  if (tally.Decision != SprtDecision::CONTINUE || !tally.AbortReason.empty()) return -1;
  if (tally.NextGame >= 2 * tally.PairsWanted) return -1;
  return tally.NextGame++;
}

void AddGameResult(MatchTally& tally, const MatchSettings& settings, long pair, int gameIndex,
                   const GameResult& result) {
  if (pair < 0 || pair >= tally.PairsWanted || gameIndex < 0 || gameIndex > 1) return;
  const size_t i = static_cast<size_t>(pair);
  if (tally.Done[i] != 0) return;
  // Each game of the pair fills its own bit.
  const char bit = static_cast<char>(1 << gameIndex);
  if ((tally.GamesIn[i] & bit) != 0) return;
  tally.GamesIn[i] = static_cast<char>(tally.GamesIn[i] | bit);
  tally.Results[i].Pair = pair;
  tally.Results[i].Games[gameIndex] = result;
  // 3 is both bits set, 1 for game 0 and 2 for game 1.
  if (tally.GamesIn[i] != 3) return;
  const PairResult whole = tally.Results[i];
  AddPairResult(tally, settings, whole);
}

void AddPairResult(MatchTally& tally, const MatchSettings& settings, const PairResult& result) {
  const size_t i = static_cast<size_t>(result.Pair);
  if (result.Pair < 0 || result.Pair >= tally.PairsWanted || tally.Done[i] != 0) return;
  tally.Results[i] = result;
  tally.Done[i] = 1;
  // If pairs 1 and 2 finish first, nothing is counted; when pair 0 arrives, all three are, and
  // InOrder becomes 3. After a decision InOrder still advances, but the figures stay fixed.
  while (tally.InOrder < tally.PairsWanted && tally.Done[static_cast<size_t>(tally.InOrder)] != 0) {
    if (tally.Decision == SprtDecision::CONTINUE)
      CountPair(tally, settings, tally.Results[static_cast<size_t>(tally.InOrder)]);
    ++tally.InOrder;
  }
}

// InOrder is not moved, so call this once, after the last result is in: a second call would count
// the same pairs again.
void CountStragglers(MatchTally& tally, const MatchSettings& settings) {
  if (tally.Decision != SprtDecision::CONTINUE) return;
  for (long p = tally.InOrder; p < tally.PairsWanted; ++p)
    if (tally.Done[static_cast<size_t>(p)] != 0 && tally.Decision == SprtDecision::CONTINUE)
      CountPair(tally, settings, tally.Results[static_cast<size_t>(p)]);
}
