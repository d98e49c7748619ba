#pragma once

#include "engine/self_play.h"

// The console's wording of the self-play modes: the match mode's one line
// and the tuning loop's running account.

// "Player 1: Total Score: ..., MatchScore: .../..." for a match of pairs game
// pairs, after prefix ("AUTOBATTLE: " or nothing).
void PrintMatchLine(const char* prefix, const MatchRecord& m, int pairs);

// "evol-pars: ..." for a cycle just begun, and "cycle: N" every hundredth.
void PrintTuningCycle(const TuningState& t);

// The warning for a mutated set whose absolute sum was too small.
void PrintTuningSumWarning(double sum);

// "New best weights", the 16 assignment lines of w and the closing rule.
void PrintNewBestWeights(const WeightSet& w);

// The listener that prints the tuning loop's account.
TuningListener PrintingTuningListener();
