// A small engine for the match runner's tests: it speaks the game protocol
// with the rules library and plays a legal move drawn from its seed. Told
// so on its command line, it misbehaves at a given half-move, the way a
// broken engine would.
//
// usage: fake_engine [--protocol] [--crash-at N] [--hang-at N]
//                    [--garbage-at N] [--illegal-at N] [--slow-at N]
//                    [--first-move] [--different-start] [--cpu-file PATH]
// --slow-at thinks SLOW_MS before each move from half-move N, and the
// clock commands are taken and then ignored. --cpu-file adds a line with
// the processors the engine may run on to PATH when it starts.

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/settings.h"
#include "rules/end_of_game.h"
#include "rules/game_history.h"
#include "rules/movegen.h"
#include "rules/notation.h"
#include "rules/start_position.h"

namespace {
struct Faults {
  int CrashAt = -1;
  int HangAt = -1;
  int GarbageAt = -1;
  int IllegalAt = -1;
  int SlowAt = -1;
  bool FirstMove = false;
  bool DifferentStart = false;
};

constexpr int SLOW_MS = 300;

// One line, "3 5" for processors 3 and 5, written at once so that engines
// starting together do not mix their lines.
void AddCpuLine(const char* path) {
  cpu_set_t cpus;
  if (sched_getaffinity(0, sizeof cpus, &cpus) != 0) return;
  std::string line;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &cpus)) line += (line.empty() ? "" : " ") + std::to_string(cpu);
  line += "\n";
  const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT, 0644);
  if (fd < 0) return;
  if (write(fd, line.data(), line.size()) < 0) std::perror("fake_engine");
  close(fd);
}

struct Engine {
  std::vector<Position> Game;  // index n: the position after n half-moves
  BoardShape Board = STANDARD_BOARD;
  int Seed = 1;
  bool RandomSetup = false;
  std::mt19937 Random{1};
};

void Reply(const std::string& id, bool ok, const std::string& text) {
  std::cout << (ok ? "=" : "?") << id << (text.empty() ? "" : " " + text) << "\n\n" << std::flush;
}

std::vector<std::pair<Move, std::string>> LegalMoves(const Position& p) {
  std::vector<std::pair<Move, std::string>> moves;
  if (p.SetupCount != 0) {
    for (int y = 0; y < p.YDim; ++y)
      for (int x = 0; x < p.XDim; ++x)
        if (IsOnBoard(p, x, y) && p.Board[x][y].Owner == EMPTY) {
          const Move m{SETUP_MOVE, x, y, 0};
          moves.emplace_back(m, MoveText(p, m));
        }
    return moves;
  }
  std::vector<Move> list(MAX_MOVES);
  const int n = GetPossibleMoves(p, list.data());
  for (int i = 0; i < n; ++i) {
    list[i].Type = NORMAL_MOVE;
    moves.emplace_back(list[i], MoveText(p, list[i]));
  }
  if (n == 0) moves.emplace_back(Move{PASS_MOVE, 0, 0, 0}, "pass");
  return moves;
}

void Play(Engine& e, const Move& m) {
  const Position& p = e.Game.back();
  Position next;
  if (m.Type == SETUP_MOVE)
    DoSetupMove(p, m, next);
  else if (m.Type == PASS_MOVE)
    DoPassMove(p, next);
  else
    DoMove(p, m, next);
  e.Game.push_back(next);
}

std::string State(const Engine& e, bool different) {
  const Position& p = e.Game.back();
  std::ostringstream s;
  s << "{\"board\":{\"x\":" << p.XDim << ",\"y\":" << p.YDim << "},\"cells\":[";
  const char* owners[4] = {"white", "black", "life", "empty"};
  bool first = true;
  for (int y = 0; y < p.YDim; ++y)
    for (int x = 0; x < p.XDim; ++x) {
      if (!IsOnBoard(p, x, y)) continue;
      Cell c = p.Board[x][y];
      // A start of its own: the first stack changes colour.
      if (different && first && c.Owner < LIFE) c.Owner = 1 - c.Owner;
      s << (first ? "" : ",") << "{\"x\":" << x << ",\"y\":" << y << ",\"owner\":\""
        << owners[c.Owner] << "\",\"height\":" << c.Height
        << ",\"life\":" << (c.LifeFlag != 0 ? "true" : "false") << "}";
      first = false;
    }
  s << "],\"phase\":\"" << (p.SetupCount != 0 ? "setup" : "movement") << "\",\"to_move\":\""
    << (p.ActivePlayer == WHITE ? "white" : "black") << "\",\"half_move\":" << e.Game.size() - 1
    << "}";
  return s.str();
}

void NewGame(Engine& e) {
  e.Game.assign(1, Position{});
  if (e.RandomSetup) {
    // The rules draw the random start from the C library's generator.
    std::srand(static_cast<unsigned>(e.Seed));
    GenerateRandomStartPosition(e.Game[0], e.Board);
  } else {
    GenerateEmptyStartPosition(e.Game[0], e.Board);
  }
  e.Random.seed(static_cast<unsigned>(e.Seed));
}
}  // namespace

int main(int argc, char** argv) {
  Faults faults;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const auto number = [&] { return i + 1 < argc ? std::atoi(argv[++i]) : -1; };
    if (a == "--crash-at") faults.CrashAt = number();
    if (a == "--hang-at") faults.HangAt = number();
    if (a == "--garbage-at") faults.GarbageAt = number();
    if (a == "--illegal-at") faults.IllegalAt = number();
    if (a == "--slow-at") faults.SlowAt = number();
    if (a == "--first-move") faults.FirstMove = true;
    if (a == "--different-start") faults.DifferentStart = true;
    if (a == "--cpu-file" && i + 1 < argc) AddCpuLine(argv[++i]);
  }
  InitData();
  SetDefaultConfiguration();
  Engine e;
  NewGame(e);
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream words(line);
    std::string id, name;
    words >> id;
    if (id.empty()) continue;
    if (id.find_first_not_of("0123456789") == std::string::npos) {
      words >> name;
    } else {
      name = id;
      id.clear();
    }
    std::vector<std::string> args;
    for (std::string w; words >> w;) args.push_back(w);
    const int halfMove = static_cast<int>(e.Game.size()) - 1;
    if (name == "quit") {
      Reply(id, true, "");
      return 0;
    } else if (name == "protocol_version") {
      Reply(id, true, "2");
    } else if (name == "boardsize" && args.size() == 2) {
      e.Board.XDim = std::atoi(args[0].c_str());
      e.Board.YDim = std::atoi(args[1].c_str());
      NewGame(e);
      Reply(id, true, "");
    } else if (name == "setup" && args.size() == 1) {
      e.RandomSetup = args[0] == "random";
      Reply(id, true, "");
    } else if (name == "seed" && args.size() == 1) {
      e.Seed = std::atoi(args[0].c_str());
      Reply(id, true, "");
    } else if ((name == "time_settings" && args.size() == 3) ||
               (name == "time_left" && args.size() == 3)) {
      Reply(id, true, "");
    } else if (name == "level" && args.size() == 1) {
      Reply(id, true, "");
    } else if (name == "clear_board") {
      NewGame(e);
      Reply(id, true, "");
    } else if (name == "state") {
      Reply(id, true, State(e, faults.DifferentStart));
    } else if (name == "play" && args.size() == 2) {
      bool found = false;
      for (const auto& m : LegalMoves(e.Game.back()))
        if (m.second == args[1]) {
          Play(e, m.first);
          found = true;
          break;
        }
      Reply(id, found, found ? "" : "illegal_move not a legal move here");
    } else if (name == "genmove" && args.size() == 1) {
      if (halfMove >= faults.CrashAt && faults.CrashAt >= 0) std::abort();
      if (halfMove >= faults.HangAt && faults.HangAt >= 0)
        for (;;) pause();
      if (halfMove >= faults.SlowAt && faults.SlowAt >= 0) usleep(SLOW_MS * 1000);
      if (halfMove >= faults.GarbageAt && faults.GarbageAt >= 0) {
        std::cout << "I think I will play somewhere nice\n\n" << std::flush;
        continue;
      }
      if (halfMove >= faults.IllegalAt && faults.IllegalAt >= 0) {
        Reply(id, true, "A1-A1");
        continue;
      }
      const auto moves = LegalMoves(e.Game.back());
      const size_t pick = faults.FirstMove ? 0 : e.Random() % moves.size();
      Play(e, moves[pick].first);
      Reply(id, true, moves[pick].second);
    } else {
      Reply(id, false, "unknown_command " + name);
    }
  }
  return 0;
}
