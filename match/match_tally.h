#pragma once

#include <string>
#include <vector>

#include "match/match_settings.h"
#include "match/referee.h"

// The results of a match as they come in, in any order, and the figures
// taken from them in pair order. The sequential test is applied pair by
// pair in that order, so it stops at the same pair however many games
// were played at once.
struct MatchTally {
  long PairsWanted = 0;
  std::vector<PairResult> Results;  // indexed by pair
  std::vector<char> Done;           // 1 once Results[pair] holds a result
  std::vector<char> Included;       // 1 when that pair is in the figures
  long InOrder = 0;                 // pairs 0 to InOrder - 1 are done
  long Counted = 0;                 // pairs in the figures below
  Pentanomial Counts{};
  long Wins = 0, Draws = 0, Losses = 0;
  double Llr = 0;
  SprtDecision Decision = SprtDecision::CONTINUE;
  std::string AbortReason;  // set when the match cannot go on
  long NextPair = 0;        // the next pair to hand out
  // Handed out game by game instead: the next game, 2 * pair + its index
  // in the pair, and per pair the games recorded, one bit each.
  long NextGame = 0;
  std::vector<char> GamesIn;
};

void StartTally(MatchTally& tally, long pairs);

// The next pair to play, or -1 when there is none to hand out: all are
// out, the test has decided, or the match was aborted.
long TakePair(MatchTally& tally);

// The same for single games: the next game to play as 2 * pair + its index
// in the pair (0 the first engine's White), or -1. At the end of a match
// a slot waits for half a pair less, on average, than with whole pairs.
long TakeGame(MatchTally& tally);

// Records a finished game; once both games of its pair are in, the pair
// counts as AddPairResult counts it.
void AddGameResult(MatchTally& tally, const MatchSettings& settings, long pair, int gameIndex,
                   const GameResult& result);

// Records a finished pair and counts every pair now done in order, up to
// the pair where the test decides.
void AddPairResult(MatchTally& tally, const MatchSettings& settings, const PairResult& result);

// After a Ctrl-C: counts the pairs done beyond the first gap too, so that
// the partial result holds every finished pair.
void CountStragglers(MatchTally& tally, const MatchSettings& settings);
