#pragma once

#include <cstdint>

// The randomness of one game pair, drawn from the match seed and the pair's
// number alone, so that a pair plays the same whoever plays it and when.
// The generator is splitmix64: a counter run through a mixing function,
// cheap to start at any point.
struct PairRandom {
  uint64_t State;
};

PairRandom StartPairRandom(uint64_t matchSeed, long pair);
uint64_t NextRandom(PairRandom& r);
// 0 to n - 1 for n >= 1.
int RandomBelow(PairRandom& r, int n);
// A seed for an engine's own generator: 1 to 2^31 - 1, since 0 would mean
// the clock to it.
int EngineSeed(PairRandom& r);
