#include "match/pair_random.h"

namespace {
// The increment of splitmix64: the odd integer nearest 2^64 / golden ratio.
constexpr uint64_t GOLDEN_GAMMA = 0x9e3779b97f4a7c15ULL;

uint64_t Mix(uint64_t z) {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}
}  // namespace

PairRandom StartPairRandom(uint64_t matchSeed, long pair) {
  // Each pair starts at a point of the sequence that seed and number both
  // scatter, so no two pairs walk the same stretch of it in practice.
  return PairRandom{Mix(Mix(matchSeed) ^ Mix(static_cast<uint64_t>(pair) + GOLDEN_GAMMA))};
}

uint64_t NextRandom(PairRandom& r) {
  r.State += GOLDEN_GAMMA;
  return Mix(r.State);
}

int RandomBelow(PairRandom& r, int n) {
  return static_cast<int>(NextRandom(r) % static_cast<uint64_t>(n));
}

int EngineSeed(PairRandom& r) { return 1 + static_cast<int>(NextRandom(r) % 2147483646ULL); }
