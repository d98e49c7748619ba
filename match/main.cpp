// tessaly-match: plays two engines against each other in game pairs and
// reports the first engine's strength relative to the second.

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "match/match_options.h"
#include "match/match_report.h"
#include "match/match_run.h"
#include "match/referee.h"
#include "rules/position.h"
#ifdef TESSALY_MATCH_MPI
#include "match/mpi_run.h"
#endif

namespace {
volatile std::sig_atomic_t StopFlag = 0;

void OnStopSignal(int) { StopFlag = 1; }

void CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  // A dead engine's pipe is a fault of that game, not of the runner.
  signal(SIGPIPE, SIG_IGN);
}

// The tessaly beside this program.
std::string DefaultEngineProgram() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "tessaly";
  std::string self(path, static_cast<size_t>(n));
  const size_t slash = self.rfind('/');
  return (slash == std::string::npos ? std::string() : self.substr(0, slash + 1)) + "tessaly";
}

int PrepareGamesDir(const std::string& dir) {
  if (dir.empty()) return 0;
  if (mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) {
    std::fprintf(stderr, "tessaly-match: cannot make the games directory %s: %s\n", dir.c_str(),
                 std::strerror(errno));
    return 1;
  }
  struct stat info {};
  if (stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    std::fprintf(stderr, "tessaly-match: %s is not a directory\n", dir.c_str());
    return 1;
  }
  return 0;
}

int CheckEngines(const MatchSettings& settings) {
  for (const EngineSpec& e : settings.Engines) {
    std::string error;
    if (CheckEngine(e, settings.Board, settings.MoveLimitMs, error) != 0) {
      std::fprintf(stderr, "tessaly-match: engine %s (%s) %s\n", e.Name.c_str(), e.Program.c_str(),
                   error.c_str());
      return 1;
    }
  }
  return 0;
}

// The report, the JSON and the exit status of a finished or stopped match.
// The engines' processor time is known only where they ran as children.
int FinishMatch(const MatchSettings& settings, MatchTally& tally, MatchEnd& end,
                bool enginesWereChildren) {
  end.Interrupted = StopFlag != 0;
  if (end.Interrupted) CountStragglers(tally, settings);
  if (enginesWereChildren) ProcessorTimes(end.RunnerCpuSeconds, end.EngineCpuSeconds);
  PrintReport(stdout, settings, tally, end);
  int status = 0;
  if (!settings.JsonPath.empty() &&
      WriteMatchJson(settings.JsonPath, MatchJson(settings, tally, end)) != 0)
    status = 1;
  if (!tally.AbortReason.empty()) status = 1;
  return end.Interrupted ? 130 : status;
}
}  // namespace

int main(int argc, char** argv) {
  // Step 1. The settings from the command line.
  std::vector<std::string> args(argv + 1, argv + argc);
  MatchSettings settings;
  std::string error;
  const int parsed = ParseMatchOptions(args, DefaultEngineProgram(), settings, error);
  if (parsed == 2) {
    std::fputs(MATCH_USAGE, stdout);
    return 0;
  }
  if (parsed != 0) {
    std::fprintf(stderr, "tessaly-match: %s\n%s", error.c_str(), MATCH_USAGE);
    return 2;
  }
  if (settings.Concurrency == 0)
    settings.Concurrency = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

  // Step 2. The rules' tables, and the settings the game records read (the
  // life stones of a random start).
  InitData();
  SetDefaultConfiguration();
  UseBoardShape(settings.Board);
  CatchStopSignals();

  MatchTally tally;
  StartTally(tally, settings.Pairs);
  MatchEnd end;
  auto start = std::chrono::steady_clock::now();
  const auto elapsed = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };

#ifdef TESSALY_MATCH_MPI
  // Step 3a. Over the ranks of an MPI job.
  if (StartedByMpiLauncher()) {
    int rank = 0;
    int size = 1;
    long localWorker = 0;
    if (StartMpi(argc, argv, rank, size, localWorker) != 0) {
      std::fprintf(stderr, "tessaly-match: MPI could not be started\n");
      return 1;
    }
    // The match's clock starts once the ranks are up: MPI's start, like the
    // launcher's, is a cost of the job and not of its games.
    start = std::chrono::steady_clock::now();
    if (size > 1) {
      if (PrepareGamesDir(settings.GamesDir) != 0 || (rank == 0 && CheckEngines(settings) != 0))
        AbortMpi(1);
      if (rank != 0) {
        WorkMpiMatch(settings, localWorker, &StopFlag);
        EndMpi();
        return 0;
      }
      CoordinateMpiMatch(settings, tally, size, &StopFlag);
      end.Seconds = elapsed();
      const int status = FinishMatch(settings, tally, end, false);
      // The workers may be in a game still; an interrupt does not wait.
      if (StopFlag != 0) AbortMpi(status);
      EndMpi();
      return status;
    }
    EndMpi();
  }
#endif

  // Step 3b. On this machine, one slot per game at once.
  if (PrepareGamesDir(settings.GamesDir) != 0 || CheckEngines(settings) != 0) return 1;
  RunLocalMatch(settings, tally, &StopFlag, isatty(STDERR_FILENO) == 1);
  end.Seconds = elapsed();
  return FinishMatch(settings, tally, end, true);
}
