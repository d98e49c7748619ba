// tessaly-bench: the search suite, then the micro-benchmarks.
//   tessaly-bench [--suite-only] [Google Benchmark options]
//   tessaly-bench --self-play <level>   one game on the default board, for profiling

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/bench_suite.h"

namespace {
constexpr int SUITE_ROUNDS = 9;
}  // namespace

#ifndef TESSALY_BUILD_TYPE
#define TESSALY_BUILD_TYPE "unknown"
#endif

int main(int argc, char** argv) {
  int suiteOnly = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--suite-only") == 0) suiteOnly = 1;
    if (std::strcmp(argv[i], "--self-play") == 0 && i + 1 < argc) {
      const int level = std::atoi(argv[i + 1]);
      const long long positions = bench::PlaySelfPlayGame(bench::SUITE_BOARDS[0], level);
      std::printf("Self-play game at level %i: %lld evaluated positions\n", level, positions);
      return 0;
    }
  }

  std::printf("Build type: %s\n", TESSALY_BUILD_TYPE);
  // The searches are timed alone and several times over, as one short run
  // is at the mercy of the machine; every round must give the same result.
  const bench::SuiteStarts starts = bench::MakeSuiteStarts();
  std::vector<double> rates;
  bench::SuiteResult r;
  for (int round = 0; round < SUITE_ROUNDS; ++round) {
    const auto start = std::chrono::steady_clock::now();
    const bench::SuiteResult result = bench::RunSuiteSearches(starts);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (round > 0 && (result.Positions != r.Positions || result.Signature != r.Signature)) {
      std::fprintf(stderr, "tessaly-bench: round %i of the suite gave another result\n", round);
      return 1;
    }
    r = result;
    rates.push_back(r.Positions / seconds);
  }
  std::sort(rates.begin(), rates.end());
  std::printf("Searches: %i\n", r.Searches);
  std::printf("Evaluated positions: %lld\n", r.Positions);
  std::printf("Signature: %016" PRIx64 "\n", r.Signature);
  std::printf("Evaluated positions per second, median of %i rounds: %.0f (best %.0f)\n",
              SUITE_ROUNDS, rates[rates.size() / 2], rates.back());
  std::fflush(stdout);
  if (suiteOnly) return 0;

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
