#pragma once

#include <functional>
#include <limits>

#include "engine/weights.h"
#include "rules/position.h"

// The self-play modes: the computer plays whole games against itself, from
// the empty start position, setup placements included. A match is a number
// of game pairs between weight set 0 ("Player 1") and weight set 1; in game
// r of a pair set r plays White, and both games start alike. Every result
// is counted from Player 1's side.

// Decay of the three tuning parameters per cycle, and the floor of the
// mutation probability (the intensity and the inversion probability have
// none).
constexpr double TUNING_DECAY = 0.995;
constexpr double MIN_MUTATION_PROBABILITY = 0.1;
// Below this absolute sum a mutated set cannot be normalised; the sum is
// raised to it after the warning.
constexpr double MIN_TUNING_SUM = 0.00001;
// Game pairs of the match mode, which is also the comparison after each
// improvement of the tuning mode; game pairs and early-rejection margin of
// the tuning matches; the search depth of every self-play move.
constexpr int MATCH_PAIRS = 50;
constexpr int TUNING_PAIRS = 10;
constexpr int TUNING_MARGIN = 3;
constexpr int SELF_PLAY_DEPTH = 1;
// The margin that switches the early rejection off (the match mode).
constexpr int NO_REJECTION = std::numeric_limits<int>::max();

// Running totals of a match. MatchPoints counts 2 for a game Player 1 won,
// 1 for a draw, 0 for a loss; the MatchScore shown is half of it.
struct MatchRecord {
  int TotalScore;
  int MatchPoints;
  int PairsPlayed;
  int RejectedFlag;
};

// Counts result s (White's stones minus Black's) of game r (0 or 1) of a pair.
void AddGameResult(MatchRecord& m, int s, int r);

// 1 when Player 1's score, rounded down, after game r of pair g exceeds half
// the games played, rounded down, by margin + 1 or more.
int CandidateIsRejected(int matchPoints, int g, int r, int margin);

// 1 when a candidate that was not rejected took more than half the points
// of a match of pairs game pairs from the best set (Player 1).
int CandidateIsAccepted(const MatchRecord& m, int pairs);

// Plays up to pairs game pairs; playGame(g, r) plays game r of pair g and
// returns its result s. With a margin other than NO_REJECTION the match
// stops after the first pair in which the rejection test held (both games
// of that pair are still played).
template <typename PlayGameFn>
MatchRecord PlayMatch(int pairs, int margin, PlayGameFn&& playGame) {
  MatchRecord m{0, 0, 0, 0};
  for (int g = 0; g < pairs && m.RejectedFlag == 0; ++g) {
    for (int r = 0; r < 2; ++r) {
      AddGameResult(m, playGame(g, r), r);
      if (margin != NO_REJECTION && CandidateIsRejected(m.MatchPoints, g, r, margin) == 1)
        m.RejectedFlag = 1;
    }
    m.PairsPlayed = g + 1;
  }
  return m;
}

// Plays game r from start: sets[r] plays White, sets[1 - r] Black, each
// move at the given depth. Returns White's stones minus Black's at the end.
int PlaySelfPlayGame(const Position& start, const WeightSet* const sets[2], int r, int depth);

// The match mode: plays pairs game pairs on a board of shape between set0
// (Player 1) and set1 and returns the totals.
MatchRecord AutoBattle(const BoardShape& shape, const WeightSet& set0, const WeightSet& set1,
                       int pairs, int depth);

// The parameters of the tuning loop's mutations, which decay from cycle to
// cycle, and the number of cycles begun. The short names are those of the
// loop's "evol-pars" line.
struct TuningState {
  double MP;  // mutation probability: the chance that a weight is changed
  double MI;  // mutation intensity: the largest change of a weight
  double IP;  // inversion probability: the chance that a weight changes sign
  int Cycle;
};

// The state before the first cycle: MP 1.0, MI 1.0, IP 0.25, no cycle.
TuningState InitialTuningState();

// Decays the parameters and counts the cycle.
void BeginTuningCycle(TuningState& t);

// A copy of best whose 16 evaluation weights are mutated with the state's
// parameters and scaled to an absolute sum of 1. Returns the absolute sum
// found before the scaling; below MIN_TUNING_SUM the set could not be
// normalised and was divided by MIN_TUNING_SUM instead.
double MutateWeights(const WeightSet& best, const TuningState& t, WeightSet& candidate);

// What the tuning loop tells as it goes, one call per event in the order
// they happen; the console prints them. Every member must be set.
struct TuningListener {
  // A cycle has begun with these parameters (its Cycle already counted).
  std::function<void(const TuningState&)> CycleBegun;
  // The mutated candidate's absolute sum was below MIN_TUNING_SUM.
  std::function<void(double sum)> SumTooSmall;
  // The candidate's match against the best set, and whether it won; a
  // candidate that won played every pair.
  std::function<void(const MatchRecord&, bool accepted)> CandidatePlayed;
  // The new best set's comparison match against the tuning reference set,
  // of pairs game pairs.
  std::function<void(const MatchRecord&, int pairs)> ReferencePlayed;
  // The candidate has become the best set.
  std::function<void(const WeightSet&)> NewBest;
};

// The tuning mode: from start, mutates the best set found so far and lets
// each mutant play a match of pairs game pairs against it, rejecting it
// early by the margin. Never returns.
[[noreturn]] void AutoOptimize(const BoardShape& shape, const WeightSet& start, int pairs,
                               int margin, int depth, const TuningListener& listener);
