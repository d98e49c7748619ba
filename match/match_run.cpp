/*
 * Plays a match on local threads and carries results as text records. RunLocalMatch starts one
 * PlaySlot thread per slot; each takes a game from the shared tally, plays it without the lock and
 * records it under the lock, until no game is left, stop is set or a game ends stopped or aborted.
 * Meanwhile the calling thread redraws the progress line and waits for the count of running slots
 * to reach zero.
 */
#include "match/match_run.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "match/referee.h"

namespace {
// How often the progress line is redrawn.
constexpr auto PROGRESS_INTERVAL = std::chrono::milliseconds(500);

// Lock guards both Tally and Running; Changed is signalled after each recorded game and when a
// slot ends.
struct SharedMatch {
  std::mutex Lock;
  std::condition_variable Changed;
  MatchTally& Tally;
  int Running;  // slots still playing
};

void PlaySlot(const MatchSettings& settings, SharedMatch& shared,
              const volatile std::sig_atomic_t* stop, long index) {
  auto slot = std::make_unique<GameSlot>();
  if (settings.AffinityFlag) KeepSlotOnCpu(*slot, index);
  // Game by game rather than pair by pair, so that the slots run out of
  // work closer together at the end.
  for (;;) {
    long game = -1;
    {
      // Held only while taking a game, so that the slots can play at the same time.
      std::lock_guard<std::mutex> hold(shared.Lock);
      if (*stop == 0) game = TakeGame(shared.Tally);
    }
    if (game < 0) break;
    // Game 7, for example, is game 1 of pair 3.
    const long pair = game / 2;
    const int gameIndex = static_cast<int>(game % 2);
    const GameResult result = PlayPairGame(*slot, settings, pair, gameIndex, stop);
    std::lock_guard<std::mutex> hold(shared.Lock);
    // An unfinished game is never recorded, so its pair stays out of the figures. The first abort
    // reason is kept, and once set it makes TakeGame refuse the other slots.
    if (result.Stopped || result.Aborted) {
      if (result.Aborted && shared.Tally.AbortReason.empty())
        shared.Tally.AbortReason = result.Fault;
      break;
    }
    AddGameResult(shared.Tally, settings, pair, gameIndex, result);
    shared.Changed.notify_all();
  }
  // The break has released the lock, so closing the engines holds up no other slot.
  CloseSlot(*slot);
  std::lock_guard<std::mutex> hold(shared.Lock);
  --shared.Running;
  shared.Changed.notify_all();
}
}  // namespace

// The k-th processor the runner may use, counted round, or -1.
int SlotCpu(long k) {
  // This is the calling thread's own mask: once KeepSlotOnCpu has narrowed it, a later call from
  // that thread finds a single processor.
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return -1;
  const int count = CPU_COUNT(&allowed);
  if (count == 0) return -1;
  // With processors 2, 3 and 6 allowed, k = 4 gives wanted = 1: processor 2 uses it up and 3 is
  // returned.
  long wanted = k % count;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &allowed) && wanted-- == 0) return cpu;
  return -1;
}

void KeepSlotOnCpu(GameSlot& slot, long index) {
  slot.Cpu = SlotCpu(index);
  if (slot.Cpu < 0) return;
  // The thread that relays the slot's moves runs while both engines wait,
  // so it shares their processor.
  cpu_set_t own;
  CPU_ZERO(&own);
  CPU_SET(slot.Cpu, &own);
  pthread_setaffinity_np(pthread_self(), sizeof own, &own);
}

void RunLocalMatch(const MatchSettings& settings, MatchTally& tally,
                   const volatile std::sig_atomic_t* stop, bool showProgress) {
  const auto start = std::chrono::steady_clock::now();
  const long slots = std::min<long>(settings.Concurrency, tally.PairsWanted);
  // Running is set in full before any thread starts, so the wait below cannot end early.
  SharedMatch shared{{}, {}, tally, static_cast<int>(slots)};
  std::vector<std::thread> threads;
  for (long i = 0; i < slots; ++i)
    threads.emplace_back(PlaySlot, std::cref(settings), std::ref(shared), stop, i);
  {
    std::unique_lock<std::mutex> hold(shared.Lock);
    while (shared.Running > 0) {
      // Releases the lock while waiting, and wakes on a result or after the interval.
      shared.Changed.wait_for(hold, PROGRESS_INTERVAL);
      if (showProgress) {
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::fprintf(stderr, "\r%s\033[K", ProgressLine(settings, tally, seconds).c_str());
        std::fflush(stderr);
      }
    }
  }
  // A slot still touches shared after lowering Running, so shared must outlive every thread.
  for (std::thread& t : threads) t.join();
  if (showProgress) std::fprintf(stderr, "\n");
}

namespace {
void WriteGameLines(std::ostream& out, const GameResult& g) {
  out << g.FirstIsWhite << " " << g.FirstHalfPoints << " " << g.WhiteStones << " " << g.BlackStones
      << " " << g.HalfMoves << " " << (g.Stopped ? 1 : 0) << " " << (g.Aborted ? 1 : 0) << " "
      << g.OverMs[0] << " " << g.OverMs[1] << "\n"
      << g.Fault << "\n";
}

// 0 when the two lines of a game were read whole.
int ReadGameLines(std::istream& in, GameResult& g) {
  int stopped = 0;
  int aborted = 0;
  if (!(in >> g.FirstIsWhite >> g.FirstHalfPoints >> g.WhiteStones >> g.BlackStones >>
        g.HalfMoves >> stopped >> aborted >> g.OverMs[0] >> g.OverMs[1]))
    return 1;
  g.Stopped = stopped != 0;
  g.Aborted = aborted != 0;
  // Steps over the line end left by >>; without this, getline would read an empty Fault.
  in.ignore(1);
  if (!std::getline(in, g.Fault)) return 1;
  // CountPair takes anything but 2 or 1 as a loss, so other values are refused here.
  return g.FirstHalfPoints < 0 || g.FirstHalfPoints > 2 ? 1 : 0;
}
}  // namespace

std::string WritePairRecord(const PairResult& r) {
  std::ostringstream out;
  out << r.Pair << "\n";
  for (const GameResult& g : r.Games) WriteGameLines(out, g);
  return out.str();
}

int ReadPairRecord(const std::string& record, PairResult& r) {
  std::istringstream in(record);
  r = PairResult{};
  if (!(in >> r.Pair)) return 1;
  for (GameResult& g : r.Games)
    if (ReadGameLines(in, g) != 0) return 1;
  return 0;
}

std::string WriteGameRecord(long pair, int gameIndex, const GameResult& result) {
  std::ostringstream out;
  out << pair << " " << gameIndex << "\n";
  WriteGameLines(out, result);
  return out.str();
}

// The pair's upper limit is unknown here; AddGameResult drops a pair out of range.
int ReadGameRecord(const std::string& record, long& pair, int& gameIndex, GameResult& result) {
  std::istringstream in(record);
  result = GameResult{};
  if (!(in >> pair >> gameIndex) || gameIndex < 0 || gameIndex > 1) return 1;
  return ReadGameLines(in, result);
}

void ProcessorTimes(double& self, double& children) {
  const auto seconds = [](const rusage& u) {
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
  };
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  self = seconds(u);
  // Covers only children already waited for, so engines still running are missing from it.
  getrusage(RUSAGE_CHILDREN, &u);
  children = seconds(u);
}
