#include "match/mpi_run.h"

#include <mpi.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "match/match_run.h"
#include "match/referee.h"

namespace {
constexpr int TAG_RESULT = 1;  // worker to rank 0: a result, or empty when idle
constexpr int TAG_GAME = 2;    // rank 0 to worker: the game to play, -1 to stop
// Rank 0 looks for messages this often, so that it notices a Ctrl-C; a
// game at level 8000 takes some 60 ms, and a worker asks for its next game
// while it plays one.
constexpr auto POLL_INTERVAL = std::chrono::milliseconds(1);
// Requests for a game each worker keeps out: with two, the next game is in
// hand when one ends, and a worker never waits for rank 0 to look (a
// blocking receive spins its processor while it waits). At the end of the
// match the work left is spread as before: every worker still has its game
// in play and at most one more.
constexpr int REQUESTS_OUT = 2;

void SendRecord(const std::string& record) {
  MPI_Send(record.data(), static_cast<int>(record.size()), MPI_CHAR, 0, TAG_RESULT, MPI_COMM_WORLD);
}
}  // namespace

int StartedByMpiLauncher() {
  for (const char* name : {"OMPI_COMM_WORLD_SIZE", "PMIX_RANK", "PMI_RANK", "PMI_SIZE"})
    if (std::getenv(name) != nullptr) return 1;
  return 0;
}

int StartMpi(int& argc, char**& argv, int& rank, int& size, long& localWorker) {
  if (MPI_Init(&argc, &argv) != MPI_SUCCESS) return 1;
  MPI_Comm_rank(MPI_COMM_WORLD, &rank);
  MPI_Comm_size(MPI_COMM_WORLD, &size);
  // The playing ranks before this one on its machine: ranks that share a
  // machine take its processors in turn, and rank 0 plays no games.
  MPI_Comm machine;
  MPI_Comm_split_type(MPI_COMM_WORLD, MPI_COMM_TYPE_SHARED, rank, MPI_INFO_NULL, &machine);
  int machineRank = 0;
  MPI_Comm_rank(machine, &machineRank);
  const long plays = rank == 0 ? 0 : 1;
  long before = 0;
  MPI_Exscan(&plays, &before, 1, MPI_LONG, MPI_SUM, machine);
  localWorker = machineRank == 0 ? 0 : before;
  MPI_Comm_free(&machine);
  return 0;
}

void EndMpi() { MPI_Finalize(); }

void AbortMpi(int status) {
  MPI_Abort(MPI_COMM_WORLD, status);
  std::exit(status);
}

void CoordinateMpiMatch(const MatchSettings& settings, MatchTally& tally, int size,
                        const volatile std::sig_atomic_t* stop) {
  // Every request gets its answer; a worker ends after its stops.
  int active = REQUESTS_OUT * (size - 1);
  while (active > 0) {
    int ready = 0;
    MPI_Status status;
    MPI_Iprobe(MPI_ANY_SOURCE, TAG_RESULT, MPI_COMM_WORLD, &ready, &status);
    if (ready == 0) {
      if (*stop != 0) return;
      std::this_thread::sleep_for(POLL_INTERVAL);
      continue;
    }
    int length = 0;
    MPI_Get_count(&status, MPI_CHAR, &length);
    std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
    MPI_Recv(text.data(), length, MPI_CHAR, status.MPI_SOURCE, TAG_RESULT, MPI_COMM_WORLD,
             MPI_STATUS_IGNORE);
    if (length > 0) {
      long pair = -1;
      int gameIndex = 0;
      GameResult result;
      if (ReadGameRecord(std::string(text.data(), static_cast<size_t>(length)), pair, gameIndex,
                         result) == 0) {
        if (result.Aborted && tally.AbortReason.empty())
          tally.AbortReason = result.Fault;
        else if (!result.Aborted)
          AddGameResult(tally, settings, pair, gameIndex, result);
      }
    }
    long game = *stop != 0 ? -1 : TakeGame(tally);
    MPI_Send(&game, 1, MPI_LONG, status.MPI_SOURCE, TAG_GAME, MPI_COMM_WORLD);
    if (game < 0) --active;
  }
}

void WorkMpiMatch(const MatchSettings& settings, long localWorker,
                  const volatile std::sig_atomic_t* stop) {
  auto slot = std::make_unique<GameSlot>();
  if (settings.AffinityFlag) KeepSlotOnCpu(*slot, localWorker);
  for (int i = 0; i < REQUESTS_OUT; ++i) SendRecord("");
  int out = REQUESTS_OUT;
  bool stopped = false;
  for (;;) {
    long game = -1;
    MPI_Recv(&game, 1, MPI_LONG, 0, TAG_GAME, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
    --out;
    if (game < 0) break;
    const long pair = game / 2;
    const int gameIndex = static_cast<int>(game % 2);
    const GameResult result = PlayPairGame(*slot, settings, pair, gameIndex, stop);
    stopped = result.Stopped;
    if (stopped) break;
    SendRecord(WriteGameRecord(pair, gameIndex, result));
    ++out;
  }
  // Rank 0 answers in order and never hands out a game after a stop, so the
  // answers still out are stops; a stopped rank 0 waits for none.
  for (long game = 0; !stopped && out > 0; --out)
    MPI_Recv(&game, 1, MPI_LONG, 0, TAG_GAME, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
  CloseSlot(*slot);
}
