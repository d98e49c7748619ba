// tessaly-bench: the search suite, then the micro-benchmarks.
//   tessaly-bench [--suite-only] [Google Benchmark options]
//   tessaly-bench --self-play <level>   one game on the default board, for profiling

#include <benchmark/benchmark.h>

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/bench_suite.h"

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
  const auto start = std::chrono::steady_clock::now();
  const bench::SuiteResult r = bench::RunSearchSuite();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("Searches: %i\n", r.Searches);
  std::printf("Evaluated positions: %lld\n", r.Positions);
  std::printf("Signature: %016" PRIx64 "\n", r.Signature);
  std::printf("Time: %.3f s\n", seconds);
  std::printf("Evaluated positions per second: %.0f\n", r.Positions / seconds);
  std::fflush(stdout);
  if (suiteOnly) return 0;

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
