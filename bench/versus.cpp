/*
 * Plays two configured engines against each other and counts the results for the first. RunVersus
 * reads the arguments, writes the board size to GlobCfg and plays two games per pair with the
 * colours swapped. PlayGame passes positions of the movement phase to EngineMove, which runs and
 * times the chosen search, and handles the other positions itself. Totals and searcher stay in the
 * two Engine objects for the whole run, while the game clock starts afresh in each game.
 */
#include "bench/versus.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "base/settings.h"
#include "engine/computer_move.h"
#include "engine/deepening.h"
#include "engine/evaluate.h"
#include "engine/stop.h"
#include "engine/strong_search.h"
#include "engine/time_limit.h"
#include "engine/weights.h"
#include "rules/end_of_game.h"
#include "rules/movegen.h"
#include "rules/start_position.h"

namespace {
// One side of the match: its parsed settings, its search state and its running totals. Searcher
// stays null for the classic engine, so test Strong before using it.
struct Engine {
  std::string Name;
  int Strong = 0;
  int Level = 101000;
  ThinkingTime Time;
  int HashMb = DEFAULT_HASH_MB;
  StrongOptions Options;
  std::unique_ptr<StrongSearcher> Searcher;
  // Totals over its moves of the movement phase.
  long long Moves = 0;
  long long DepthSum = 0;
  long long Positions = 0;
  double Seconds = 0.0;
  double WorstMs = 0.0;
  // A game clock of ClockMs plus IncrementMs a move, when ClockMs >= 0: the
  // time left in the running game, and the moves that overran it or the
  // time per move, with the worst overrun.
  int ClockMs = -1;
  int IncrementMs = 0;
  double LeftMs = 0.0;
  long long Overruns = 0;
  double WorstOverrunMs = 0.0;
};

// Splits text at the colons: the first part picks the engine, the later ones set options in order,
// so a repeated option takes its last value. Returns 1 on an unknown part, with e partly filled. A
// value that is not a number reads as 0.
int ParseEngine(const char* text, Engine& e) {
  e.Name = text;
  std::string s = text;
  size_t at = 0;
  int first = 1;
  // The last part moves at past the end: in "strong:level=3000", 17 characters long, the parts
  // start at 0 and 7, then at is 18. Because of the <=, a trailing colon yields an empty part,
  // which is rejected as unknown.
  while (at <= s.size()) {
    size_t end = s.find(':', at);
    if (end == std::string::npos) end = s.size();
    const std::string part = s.substr(at, end - at);
    at = end + 1;
    if (first == 1) {
      if (part == "strong") {
        e.Strong = 1;
      } else if (part != "classic") {
        std::fprintf(stderr, "tessaly-bench: unknown engine %s\n", part.c_str());
        return 1;
      }
      first = 0;
    } else if (part.rfind("level=", 0) == 0) {
      e.Level = std::atoi(part.c_str() + 6);
    } else if (part.rfind("movetime=", 0) == 0) {
      e.Time.MoveTimeMs = std::atoi(part.c_str() + 9);
    } else if (part.rfind("tc=", 0) == 0) {
      // SECONDS+INCREMENT, both in seconds.
      const double base = std::atof(part.c_str() + 3);
      // atof above stops at the plus sign, so "tc=10+0.5" gives a ClockMs of 10000 and an
      // IncrementMs of 500; without a plus the increment is 0.
      const size_t plus = part.find('+');
      const double inc = plus == std::string::npos ? 0.0 : std::atof(part.c_str() + plus + 1);
      e.ClockMs = static_cast<int>(1000 * base);
      e.IncrementMs = static_cast<int>(1000 * inc);
    } else if (part.rfind("hash=", 0) == 0) {
      e.HashMb = std::atoi(part.c_str() + 5);
    } else if (part == "no-lmr") {
      e.Options.ReductionsFlag = 0;
    } else if (part == "no-table") {
      e.Options.TableFlag = 0;
    } else if (part == "no-killers") {
      e.Options.KillersFlag = 0;
    } else if (part == "no-history") {
      e.Options.HistoryFlag = 0;
    } else if (part == "no-pvs") {
      e.Options.PvsFlag = 0;
    } else if (part == "no-aspiration") {
      e.Options.AspirationFlag = 0;
    } else if (part == "aspiration") {
      e.Options.AspirationFlag = 1;
    } else if (part == "no-null") {
      e.Options.NullMoveFlag = 0;
    } else if (part == "no-log-lmr") {
      e.Options.LogReductionsFlag = 0;
    } else if (part == "no-lmp") {
      e.Options.LateMovePruningFlag = 0;
    } else if (part == "no-futility") {
      e.Options.FutilityFlag = 0;
    } else if (part == "no-counter") {
      e.Options.CounterMoveFlag = 0;
    } else if (part == "no-root-nodes") {
      e.Options.RootNodesFlag = 0;
    } else if (part == "no-horizon-first") {
      e.Options.HorizonFirstFlag = 0;
    } else if (part == "no-table-move-first") {
      e.Options.TableMoveFirstFlag = 0;
    } else if (part == "no-keep-table") {
      e.Options.KeepTableFlag = 0;
    } else if (part == "no-deeper-entries") {
      e.Options.DeeperEntriesFlag = 0;
    } else {
      std::fprintf(stderr, "tessaly-bench: unknown engine option %s\n", part.c_str());
      return 1;
    }
  }
  // Built only after all parts are read, so hash= and the technique switches count wherever they
  // stand in the text.
  if (e.Strong == 1) {
    e.Searcher = MakeStrongSearcher(e.HashMb);
    e.Searcher->Options = e.Options;
  }
  return 0;
}

// One move of the movement phase by engine e from cur into next.
void EngineMove(Engine& e, const WeightSet& w, Position& cur, Position& next) {
  if (e.ClockMs >= 0) e.Time.ClockLeftMs = static_cast<int>(e.LeftMs);
  const auto begin = std::chrono::steady_clock::now();
  int depth = 0;
  long long positions = 0;
  if (e.Strong == 1) {
    SearchLimits limits;
    limits.PositionBudget = StrongLevelBudget(e.Level, cur);
    limits.Time = e.Time;
    const StrongResult r = StrongSearch(*e.Searcher, cur, w, limits);
    DoMove(cur, r.BestMove, next);
    next.Value = r.Value;
    next.ExactFlag = r.ExactFlag;
    depth = r.Depth;
    positions = r.Positions;
  } else {
    // The classic engine as the game runs it, deepened from 0 each move;
    // what the last completed search found is played.
    Position tried;
    ComputerMoveKind kind;
    Move m{};
    const DeepeningResult d = DeepenSearchInTime(e.Level, e.Time, 0, [&](int searchDepth) {
      DoComputerMove(cur, searchDepth, w, tried, kind, m);
      // A stopped search may leave tried unfinished, so next keeps the result of the last depth
      // that ran to its end.
      if (SearchStopFlag == 0) next = tried;
      return tried.ExactFlag;
    });
    depth = d.Depth;
    positions = d.Positions;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  ++e.Moves;
  e.DepthSum += depth;
  e.Positions += positions;
  e.Seconds += seconds;
  if (1000 * seconds > e.WorstMs) e.WorstMs = 1000 * seconds;
  // The larger of two overruns counts: past the time per move or past the game clock. With 50 ms
  // left, an 80 ms move brings LeftMs to -30, an overrun of 30. The increment is added only
  // afterwards, so 100 ms more leaves 70 without hiding it. The game goes on regardless.
  double over = e.Time.MoveTimeMs > 0 ? 1000 * seconds - e.Time.MoveTimeMs : 0.0;
  if (e.ClockMs >= 0) {
    e.LeftMs -= 1000 * seconds;
    if (-e.LeftMs > over) over = -e.LeftMs;
    e.LeftMs += e.IncrementMs;
  }
  if (over > 0.0) ++e.Overruns;
  if (over > e.WorstOverrunMs) e.WorstOverrunMs = over;
}

// The stone difference White minus Black of one game from the seed.
int PlayGame(Engine& white, Engine& black, unsigned seed, int randomStart) {
  // Both games of a pair pass the same seed, so each starts from the same std::rand sequence.
  std::srand(seed);
  white.LeftMs = white.ClockMs;
  black.LeftMs = black.ClockMs;
  WeightSet w;
  SetLevel(FULL_STRENGTH_LEVEL, w);
  Position cur, next;
  if (randomStart == 1)
    GenerateRandomStartPosition(cur, CurrentBoardShape());
  else
    GenerateEmptyStartPosition(cur, CurrentBoardShape());
  ComputerMoveKind kind;
  Move m{};
  while (IsEndPosition(cur) == 0) {
    // With stones still to set up, or no move to make, both sides use the same depth 0 call, which
    // takes no clock time and stays out of the engines' totals.
    if (cur.SetupCount != 0 || GetNumMoves(cur) == 0) {
      DoComputerMove(cur, 0, w, next, kind, m);
    } else {
      EngineMove(cur.ActivePlayer == WHITE ? white : black, w, cur, next);
    }
    cur = next;
  }
  int whiteStones = 0, blackStones = 0;
  GetScore(cur, whiteStones, blackStones);
  return whiteStones - blackStones;
}

void PrintEngine(const Engine& e) {
  // Without a searched move the means below would divide by zero.
  if (e.Moves == 0) return;
  std::printf(
      "# %s: %lld moves, mean depth %.2f, %.0f positions per move, %.0f positions per "
      "second, worst move %.1f ms, %lld over their time, worst by %.2f ms\n",
      e.Name.c_str(), e.Moves, static_cast<double>(e.DepthSum) / e.Moves,
      static_cast<double>(e.Positions) / e.Moves, e.Positions / e.Seconds, e.WorstMs, e.Overruns,
      e.WorstOverrunMs);
}
}  // namespace

// Returns 1 on a bad engine text, missing engines or a board out of range, otherwise 0 after the
// match. Unknown arguments are skipped.
int RunVersus(int argc, char** argv) {
  Engine a, b;
  int from = 0, to = 10, xDim = STANDARD_BOARD.XDim, yDim = STANDARD_BOARD.YDim;
  int randomStart = 0;
  int engines = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--versus") == 0 && i + 2 < argc) {
      if (ParseEngine(argv[i + 1], a) != 0 || ParseEngine(argv[i + 2], b) != 0) return 1;
      engines = 1;
      i += 2;
    } else if (std::strcmp(argv[i], "--pairs") == 0 && i + 2 < argc) {
      from = std::atoi(argv[i + 1]);
      to = std::atoi(argv[i + 2]);
      i += 2;
    } else if (std::strcmp(argv[i], "--board") == 0 && i + 2 < argc) {
      xDim = std::atoi(argv[i + 1]);
      yDim = std::atoi(argv[i + 2]);
      i += 2;
    } else if (std::strcmp(argv[i], "--random-start") == 0) {
      randomStart = 1;
    }
  }
  if (engines == 0 || xDim < 1 || xDim > MAX_X_DIM || yDim < 1 || yDim > MAX_Y_DIM) {
    std::fprintf(stderr, "tessaly-bench: --versus needs two engines and a board that fits\n");
    return 1;
  }
  SetDefaultConfiguration();
  InitData();
  GlobCfg.BoardXDim = xDim;
  GlobCfg.BoardYDim = yDim;
  int wins = 0, draws = 0, losses = 0;
  // The end is exclusive: the default 0 to 10 plays pairs 0 to 9, which is 20 games with seeds
  // 1000 to 1009.
  for (int pair = from; pair < to; ++pair) {
    const unsigned seed = 1000u + static_cast<unsigned>(pair);
    // The first engine's result, once with White and once with Black.
    const int asWhite = PlayGame(a, b, seed, randomStart);
    // Here b has White, so the sign is turned: a White lead of 4 stones is -4 for a.
    const int asBlack = -PlayGame(b, a, seed, randomStart);
    for (const int d : {asWhite, asBlack}) {
      if (d > 0)
        ++wins;
      else if (d < 0)
        ++losses;
      else
        ++draws;
    }
    std::printf("pair %i: %+d %+d\n", pair, asWhite, asBlack);
    std::fflush(stdout);
  }
  PrintEngine(a);
  PrintEngine(b);
  std::printf("result %s vs %s: %i wins, %i draws, %i losses\n", a.Name.c_str(), b.Name.c_str(),
              wins, draws, losses);
  return 0;
}
