// tessaly-bench: the search suite, then the micro-benchmarks.
//   tessaly-bench [--suite-only] [--rounds <n>] [Google Benchmark options]
//   tessaly-bench --self-play <level>   one game on the default board, for profiling
//   tessaly-bench --strong-suite   the strong engine's suite once, for profiling
//   tessaly-bench --versus <engine> <engine> ...   games of two engines (bench/versus.h)

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "bench/bench_suite.h"
#include "bench/strong_suite.h"
#include "bench/versus.h"

namespace {
constexpr int DEFAULT_SUITE_ROUNDS = 9;

// The processor time of this thread: on a shared virtual machine the
// time the host gives to others would otherwise count as ours.
double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// The clock this thread gets, in cycles per second, from a chain of
// dependent additions, one per cycle on x86-64 cores of the last decade.
// A shared virtual machine often runs well below its nominal clock, so the
// suite's rate alone says little about the code; 0 where it is not known.
double EffectiveClock() {
#if defined(__x86_64__)
  constexpr long ADDITIONS = 100000000;
  long x = 0;
  const double start = ThreadSeconds();
  for (long i = 0; i < ADDITIONS; ++i) asm volatile("add $1, %0" : "+r"(x));
  return static_cast<double>(ADDITIONS) / (ThreadSeconds() - start);
#else
  return 0.0;
#endif
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// A suite's searches timed alone over several rounds, as one short run is
// at the mercy of the machine; every round must give the same result.
struct TimedSuite {
  bench::SuiteResult Result;
  std::vector<double> Rates;   // evaluated positions per second of the thread's time
  std::vector<double> Clocks;  // the thread's clock after each round
  int SameFlag = 1;            // 0: a round gave another result, which was reported
};

template <typename RunSearches>
TimedSuite TimeSuite(int rounds, const char* name, RunSearches run) {
  TimedSuite t;
  for (int round = 0; round < rounds; ++round) {
    const double start = ThreadSeconds();
    const bench::SuiteResult result = run();
    const double seconds = ThreadSeconds() - start;
    if (round > 0 &&
        (result.Positions != t.Result.Positions || result.Signature != t.Result.Signature)) {
      std::fprintf(stderr, "tessaly-bench: round %i of the %s gave another result\n", round, name);
      t.SameFlag = 0;
      return t;
    }
    t.Result = result;
    t.Rates.push_back(result.Positions / seconds);
    t.Clocks.push_back(EffectiveClock());
  }
  return t;
}

std::vector<double> CyclesPerPosition(const TimedSuite& t) {
  std::vector<double> cycles;
  for (size_t k = 0; k < t.Rates.size(); ++k) cycles.push_back(t.Clocks[k] / t.Rates[k]);
  return cycles;
}
}  // namespace

#ifndef TESSALY_BUILD_TYPE
#define TESSALY_BUILD_TYPE "unknown"
#endif

int main(int argc, char** argv) {
  int suiteOnly = 0;
  int rounds = DEFAULT_SUITE_ROUNDS;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--suite-only") == 0) suiteOnly = 1;
    if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
      rounds = std::max(1, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--versus") == 0) return RunVersus(argc, argv);
    if (std::strcmp(argv[i], "--self-play") == 0 && i + 1 < argc) {
      const int level = std::atoi(argv[i + 1]);
      const long long positions = bench::PlaySelfPlayGame(bench::SUITE_BOARDS[0], level);
      std::printf("Self-play game at level %i: %lld evaluated positions\n", level, positions);
      return 0;
    }
    if (std::strcmp(argv[i], "--strong-suite") == 0) {
      const bench::SuiteResult s = bench::RunStrongSearchSuite();
      std::printf("Strong engine evaluated positions: %lld\n", s.Positions);
      std::printf("Strong engine signature: %016" PRIx64 "\n", s.Signature);
      return 0;
    }
  }

  std::printf("Build type: %s\n", TESSALY_BUILD_TYPE);
  const bench::SuiteStarts starts = bench::MakeSuiteStarts();
  const TimedSuite classic =
      TimeSuite(rounds, "suite", [&starts] { return bench::RunSuiteSearches(starts); });
  if (classic.SameFlag == 0) return 1;
  const bench::SuiteResult& r = classic.Result;
  std::printf("Searches: %i\n", r.Searches);
  std::printf("Evaluated positions: %lld\n", r.Positions);
  std::printf("Signature: %016" PRIx64 "\n", r.Signature);
  std::printf("Evaluated positions per second, median of %i rounds: %.0f (best %.0f)\n", rounds,
              Median(classic.Rates), *std::max_element(classic.Rates.begin(), classic.Rates.end()));
  if (classic.Clocks[0] > 0.0) {
    const std::vector<double> cycles = CyclesPerPosition(classic);
    std::printf(
        "Effective clock, median: %.2f GHz; cycles per evaluated position, median: %.0f (best "
        "%.0f)\n",
        Median(classic.Clocks) / 1e9, Median(cycles),
        *std::min_element(cycles.begin(), cycles.end()));
  }
  // The strong engine's suite, from the same positions, timed the same way.
  const std::unique_ptr<StrongSearcher> searcher = MakeStrongSearcher(DEFAULT_HASH_MB);
  const TimedSuite strong = TimeSuite(rounds, "strong suite", [&starts, &searcher] {
    return bench::RunStrongSuiteSearches(starts, *searcher);
  });
  if (strong.SameFlag == 0) return 1;
  const bench::SuiteResult& s = strong.Result;
  std::printf("Strong engine searches: %i\n", s.Searches);
  std::printf("Strong engine evaluated positions: %lld\n", s.Positions);
  std::printf("Strong engine signature: %016" PRIx64 "\n", s.Signature);
  std::printf("Strong engine evaluated positions per second, median of %i rounds: %.0f\n", rounds,
              Median(strong.Rates));
  if (strong.Clocks[0] > 0.0) {
    const std::vector<double> cycles = CyclesPerPosition(strong);
    std::printf("Strong engine cycles per evaluated position, median: %.0f (best %.0f)\n",
                Median(cycles), *std::min_element(cycles.begin(), cycles.end()));
  }
  std::fflush(stdout);
  if (suiteOnly) return 0;

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
