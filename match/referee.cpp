#include "match/referee.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "match/pair_random.h"
#include "match/state_reader.h"
#include "records/saved_game.h"
#include "rules/end_of_game.h"
#include "rules/movegen.h"
#include "rules/notation.h"
#include "rules/start_position.h"

namespace {
// The longest piece of an engine's wrong output quoted in a report.
constexpr size_t QUOTE_MAX = 60;

const char* ColourName(int side) { return side == WHITE ? "white" : "black"; }

std::string Quote(const std::string& text) {
  std::string q = text.size() > QUOTE_MAX ? text.substr(0, QUOTE_MAX) + "..." : text;
  // One line in the report and in the record passed between processes.
  for (char& c : q)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  return "\"" + q + "\"";
}

// The engine that plays side in a game where the first engine is White
// when firstIsWhite is 1.
int EngineOf(int side, int firstIsWhite) { return (side == WHITE) == (firstIsWhite == 1) ? 0 : 1; }

struct Game {
  GameSlot& Slot;
  const MatchSettings& Settings;
  GameResult Result;
  int HalfMove = 0;
  double ClockLeftMs[2] = {0, 0};  // per engine, when it has a clock
};

using MoveClock = std::chrono::steady_clock;

// Seconds to the millisecond, as the clock commands take them.
std::string SecondsText(double ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", std::max(0.0, ms) / 1000.0);
  return text;
}

// Engine k loses the game by a fault; it is stopped, and the next game
// starts a fresh one.
void Forfeit(Game& g, int k, const std::string& what) {
  g.Result.Fault = g.Settings.Engines[k].Name + " " + what + " at half-move " +
                   std::to_string(g.HalfMove) + "; " + g.Settings.Engines[1 - k].Name + " wins";
  g.Result.FirstHalfPoints = k == 0 ? 0 : 2;
  StopEngine(g.Slot.Engines[k]);
  g.Slot.Configured[k] = false;
}

// Takes the reply to a command posted to engine k. 0 when it succeeded;
// 1 when the game is over, with the fault recorded (or the stop noted).
int Answer(Game& g, int k, const std::string& command, unsigned id, EngineReply& reply) {
  EngineProcess& engine = g.Slot.Engines[k];
  reply = TakeReply(engine, id, g.Settings.MoveLimitMs);
  switch (reply.Status) {
    case ReplyStatus::OK:
      return 0;
    case ReplyStatus::STOPPED:
      g.Result.Stopped = true;
      return 1;
    case ReplyStatus::FAILURE:
      Forfeit(g, k, "refused " + Quote(command) + " with " + Quote(reply.Text));
      return 1;
    case ReplyStatus::CRASHED: {
      const std::string why = ExitReason(engine);
      Forfeit(g, k, "crashed" + (why.empty() ? std::string() : " (" + why + ")"));
      return 1;
    }
    case ReplyStatus::TIMEOUT:
      Forfeit(g, k,
              "timed out after " + std::to_string(g.Settings.MoveLimitMs / 1000.0).substr(0, 5) +
                  " s on " + Quote(command));
      return 1;
    case ReplyStatus::GARBAGE:
      Forfeit(g, k, "broke the protocol with " + Quote(reply.Text));
      return 1;
  }
  return 1;
}

// Sends a command to engine k and takes its reply, as Answer.
int Command(Game& g, int k, const std::string& command, EngineReply& reply) {
  return Answer(g, k, command, PostCommand(g.Slot.Engines[k], command), reply);
}

// Starts engine k when it is not running and sends it the board and its
// settings.
int PrepareEngine(Game& g, int k, const volatile std::sig_atomic_t* stop) {
  EngineProcess& engine = g.Slot.Engines[k];
  if (engine.Pid > 0 && g.Slot.Configured[k]) return 0;
  StopEngine(engine);
  const EngineSpec& spec = g.Settings.Engines[k];
  std::string error;
  if (StartEngine(spec.Program, spec.Args, engine, error, g.Slot.Cpu) != 0) {
    Forfeit(g, k, "could not be started: " + error);
    return 1;
  }
  engine.Stop = stop;
  EngineReply reply;
  const BoardShape& board = g.Settings.Board;
  if (Command(g, k, "boardsize " + std::to_string(board.XDim) + " " + std::to_string(board.YDim),
              reply) != 0)
    return 1;
  for (const auto& setting : spec.Settings)
    if (Command(g, k, setting.first + " " + setting.second, reply) != 0) return 1;
  g.Slot.Configured[k] = true;
  return 0;
}

// Reads a square ("F3") of a board of yDim rows at text[at], moving at
// past it; 1 when well formed, on the board or not.
int ReadSquare(const std::string& text, size_t& at, int yDim, int& x, int& y) {
  if (at >= text.size() || text[at] < 'A' || text[at] > 'Z') return 0;
  x = text[at++] - 'A';
  int row = 0;
  const size_t digits = at;
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) && at - digits < 3)
    row = row * 10 + (text[at++] - '0');
  if (at == digits) return 0;
  y = yDim - row;
  return 1;
}

// The legal move of p that text names, in the notation or "pass" in
// either case; 1 when there is one, with the move in m. The text is read
// rather than compared with every legal move written out, since this runs
// for every half-move of every game.
int FindLegalMove(const Position& p, const std::string& text, Move& m) {
  std::string want;
  for (char c : text)
    want.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  if (want == PASS_TEXT)
    return p.SetupCount == 0 && GetNumMoves(p) == 0 ? (m = Move{PASS_MOVE, 0, 0, 0}, 1) : 0;
  size_t at = 0;
  int x = 0;
  int y = 0;
  if (ReadSquare(want, at, p.YDim, x, y) == 0 || !IsOnBoard(p, x, y)) return 0;
  if (p.SetupCount != 0) {
    if (at != want.size() || p.Board[x][y].Owner != EMPTY) return 0;
    m = Move{SETUP_MOVE, x, y, 0};
    return 1;
  }
  int toX = 0;
  int toY = 0;
  if (at >= want.size() || want[at++] != '-' || ReadSquare(want, at, p.YDim, toX, toY) == 0 ||
      at != want.size() || !IsOnBoard(p, toX, toY))
    return 0;
  int distance = 0;
  const int dir = DirectionBetween(x, y, toX, toY, distance);
  if (dir < 0) return 0;
  // The list leaves the move type to its user.
  Move moves[MAX_MOVES];
  const int n = GetPossibleMoves(p, moves);
  for (int i = 0; i < n; ++i)
    if (moves[i].X == x && moves[i].Y == y && moves[i].Dir == dir &&
        p.Board[x][y].Height == distance) {
      m = moves[i];
      m.Type = NORMAL_MOVE;
      return 1;
    }
  return 0;
}

// Plays m in the history's current position and moves on.
void Record(GameHistory& h, int& n, const Move& m) {
  const Position& p = h.PositionList[n];
  Position& next = h.PositionList[n + 1];
  if (m.Type == SETUP_MOVE) {
    DoSetupMove(p, m, next);
  } else if (m.Type == PASS_MOVE) {
    DoPassMove(p, next);
  } else {
    DoMove(p, m, next);
  }
  h.MoveList[n] = m;
  h.MaxMoveNr = ++n;
}

// The placements of a setup opening, drawn on the empty board.
std::vector<Move> DrawPlacements(PairRandom& rng, const BoardShape& board, int count) {
  std::vector<Move> placements;
  Position p;
  GenerateEmptyStartPosition(p, board);
  for (int i = 0; i < count && p.SetupCount != 0; ++i) {
    std::vector<Move> empty;
    for (int y = 0; y < p.YDim; ++y)
      for (int x = 0; x < p.XDim; ++x)
        if (IsOnBoard(p, x, y) && p.Board[x][y].Owner == EMPTY)
          empty.push_back({SETUP_MOVE, x, y, 0});
    if (empty.empty()) break;
    const Move m = empty[static_cast<size_t>(RandomBelow(rng, static_cast<int>(empty.size())))];
    Position next;
    DoSetupMove(p, m, next);
    p = next;
    placements.push_back(m);
  }
  return placements;
}

struct Opening {
  int SharedSeed;         // both engines' seed in a random opening
  int EngineSeeds[2][2];  // [game][engine], otherwise
  std::vector<Move> Placements;
};

GameResult PlayGame(GameSlot& slot, const MatchSettings& settings, const Opening& opening,
                    int gameIndex, const volatile std::sig_atomic_t* stop) {
  Game g{slot, settings, GameResult{}, 0};
  g.Result.FirstIsWhite = gameIndex == 0 ? 1 : 0;
  GameHistory& h = slot.History;
  GenerateEmptyStartPosition(h.PositionList[0], settings.Board);
  h.MaxMoveNr = 0;
  const bool random = settings.Openings == OpeningKind::RANDOM;
  EngineReply reply;

  // Step 1. Both engines running, with the board and their settings.
  for (int k = 0; k < 2; ++k)
    if (PrepareEngine(g, k, stop) != 0) return g.Result;

  // Step 2. A new game on both, each with its seed.
  for (int k = 0; k < 2; ++k) {
    const int seed = random ? opening.SharedSeed : opening.EngineSeeds[gameIndex][k];
    if (Command(g, k, "seed " + std::to_string(seed), reply) != 0 ||
        Command(g, k, random ? "setup random" : "setup normal", reply) != 0 ||
        Command(g, k, "clear_board", reply) != 0)
      return g.Result;
    const EngineSpec& spec = settings.Engines[k];
    if (spec.ClockMs > 0) {
      g.ClockLeftMs[k] = spec.ClockMs;
      if (Command(g, k, "time_settings " + SecondsText(spec.ClockMs) + " 0 0", reply) != 0)
        return g.Result;
    }
  }

  // Step 3. The opening: the random start both engines built, or the
  // placements drawn for the pair.
  if (random) {
    Position start[2];
    for (int k = 0; k < 2; ++k) {
      if (Command(g, k, "state", reply) != 0) return g.Result;
      std::string error;
      if (ReadStatePosition(reply.Text, settings.Board, start[k], error) != 0) {
        Forfeit(g, k, "sent a state that is no start position (" + error + ")");
        return g.Result;
      }
    }
    if (std::memcmp(start[0].Board, start[1].Board, sizeof start[0].Board) != 0 ||
        start[0].ActivePlayer != start[1].ActivePlayer) {
      g.Result.Aborted = true;
      g.Result.Fault =
          "the engines built different random start positions from one seed; "
          "use --openings setup:K for these engines";
      return g.Result;
    }
    h.PositionList[0] = start[0];
  } else {
    for (const Move& m : opening.Placements) {
      const Position& p = h.PositionList[g.HalfMove];
      const std::string text =
          std::string("play ") + ColourName(p.ActivePlayer) + " " + MoveText(p, m);
      for (int k = 0; k < 2; ++k)
        if (Command(g, k, text, reply) != 0) return g.Result;
      Record(h, g.HalfMove, m);
    }
  }

  // Step 4. The engines play on, each move checked before the other
  // engine hears it. When the engine told the move is the next to move (it
  // is, but for the first move after the setup, which White makes after a
  // placement of its own), it is asked for its move at once and answers
  // both in turn.
  unsigned asked = 0;  // the id of a genmove already sent
  std::string askedText;
  MoveClock::time_point askedAt;
  // An engine with a clock hears what is left on it just before genmove.
  const auto timeLeft = [&g](int k, int side) {
    return std::string("time_left ") + ColourName(side) + " " + SecondsText(g.ClockLeftMs[k]) +
           " 0";
  };
  while (g.HalfMove < MAX_HALF_MOVES) {
    const Position& p = h.PositionList[g.HalfMove];
    if (p.SetupCount == 0 && IsEndPosition(p) == 1) break;
    const int side = p.ActivePlayer;
    const int k = EngineOf(side, g.Result.FirstIsWhite);
    const EngineSpec& spec = settings.Engines[k];
    if (asked == 0) {
      if (spec.ClockMs > 0 && Command(g, k, timeLeft(k, side), reply) != 0) return g.Result;
      askedText = std::string("genmove ") + ColourName(side);
      askedAt = MoveClock::now();
      asked = PostCommand(g.Slot.Engines[k], askedText);
    }
    if (Answer(g, k, askedText, asked, reply) != 0) return g.Result;
    asked = 0;
    if (spec.ClockMs > 0 || spec.MoveTimeMs > 0) {
      const double spent =
          std::chrono::duration<double, std::milli>(MoveClock::now() - askedAt).count();
      double allowed = spec.MoveTimeMs > 0 ? spec.MoveTimeMs : g.ClockLeftMs[k];
      if (spec.ClockMs > 0) allowed = std::min(allowed, g.ClockLeftMs[k]);
      g.Result.OverMs[k] = std::max(g.Result.OverMs[k], spent - allowed);
      if (spec.ClockMs > 0) {
        if (spent > g.ClockLeftMs[k] + CLOCK_MARGIN_MS) {
          char over[64];
          std::snprintf(over, sizeof over, "overstepped its clock by %.1f ms",
                        spent - g.ClockLeftMs[k]);
          Forfeit(g, k, over);
          return g.Result;
        }
        g.ClockLeftMs[k] = std::max(0.0, g.ClockLeftMs[k] - spent) + spec.IncrementMs;
      }
    }
    Move m{};
    if (FindLegalMove(p, reply.Text, m) == 0) {
      Forfeit(g, k, "played the illegal move " + Quote(reply.Text));
      return g.Result;
    }
    const std::string play = std::string("play ") + ColourName(side) + " " +
                             (m.Type == PASS_MOVE ? "pass" : MoveText(p, m));
    Record(h, g.HalfMove, m);
    const Position& next = h.PositionList[g.HalfMove];
    EngineProcess& other = g.Slot.Engines[1 - k];
    const unsigned played = PostCommand(other, play);
    unsigned told = 0;
    std::string toldText;
    if (played != 0 && EngineOf(next.ActivePlayer, g.Result.FirstIsWhite) == 1 - k &&
        (next.SetupCount != 0 || IsEndPosition(next) == 0)) {
      if (settings.Engines[1 - k].ClockMs > 0) {
        toldText = timeLeft(1 - k, next.ActivePlayer);
        told = PostCommand(other, toldText);
      }
      askedText = std::string("genmove ") + ColourName(next.ActivePlayer);
      askedAt = MoveClock::now();
      asked = PostCommand(other, askedText);
    }
    if (Answer(g, 1 - k, play, played, reply) != 0) {
      // The move stands in the record; the engine that refused it lost.
      return g.Result;
    }
    if (told != 0 && Answer(g, 1 - k, toldText, told, reply) != 0) return g.Result;
  }

  // Step 5. The score: more stones on the board wins.
  GetScore(h.PositionList[g.HalfMove], g.Result.WhiteStones, g.Result.BlackStones);
  const int first = g.Result.FirstIsWhite == 1 ? g.Result.WhiteStones : g.Result.BlackStones;
  const int second = g.Result.FirstIsWhite == 1 ? g.Result.BlackStones : g.Result.WhiteStones;
  g.Result.FirstHalfPoints = first > second ? 2 : (first == second ? 1 : 0);
  g.Result.HalfMoves = g.HalfMove;
  return g.Result;
}

void KeepGame(const GameSlot& slot, const MatchSettings& settings, long pair, int gameIndex) {
  char name[64];
  std::snprintf(name, sizeof name, "/pair-%06ld-game-%d.klg", pair + 1, gameIndex + 1);
  SaveGame(slot.History, settings.GamesDir + name);
}
}  // namespace

GameResult PlayPairGame(GameSlot& slot, const MatchSettings& settings, long pair, int gameIndex,
                        const volatile std::sig_atomic_t* stop) {
  // Step 1. The pair's randomness, drawn in a fixed order, the same for
  // both of its games.
  PairRandom rng = StartPairRandom(settings.Seed, pair);
  Opening opening;
  opening.SharedSeed = EngineSeed(rng);
  for (auto& game : opening.EngineSeeds)
    for (int& seed : game) seed = EngineSeed(rng);
  if (settings.Openings == OpeningKind::SETUP)
    opening.Placements = DrawPlacements(rng, settings.Board, settings.SetupPlacements);

  // Step 2. The game, kept unless it was broken off.
  const GameResult result = PlayGame(slot, settings, opening, gameIndex, stop);
  if (!result.Stopped && !result.Aborted && !settings.GamesDir.empty())
    KeepGame(slot, settings, pair, gameIndex);
  return result;
}

PairResult PlayPair(GameSlot& slot, const MatchSettings& settings, long pair,
                    const volatile std::sig_atomic_t* stop) {
  // One game broken off ends the pair.
  PairResult result;
  result.Pair = pair;
  for (int gameIndex = 0; gameIndex < 2; ++gameIndex) {
    result.Games[gameIndex] = PlayPairGame(slot, settings, pair, gameIndex, stop);
    const GameResult& r = result.Games[gameIndex];
    if (r.Stopped || r.Aborted) break;
  }
  return result;
}

void CloseSlot(GameSlot& slot) {
  for (int k = 0; k < 2; ++k) {
    StopEngine(slot.Engines[k]);
    slot.Configured[k] = false;
  }
}

int CheckEngine(const EngineSpec& spec, const BoardShape& board, int moveLimitMs,
                std::string& error) {
  EngineProcess engine;
  if (StartEngine(spec.Program, spec.Args, engine, error) != 0) return 1;
  std::vector<std::string> commands = {
      "protocol_version",
      "boardsize " + std::to_string(board.XDim) + " " + std::to_string(board.YDim)};
  for (const auto& setting : spec.Settings)
    commands.push_back(setting.first + " " + setting.second);
  int result = 0;
  for (const std::string& command : commands) {
    const EngineReply reply = SendCommand(engine, command, moveLimitMs);
    if (reply.Status == ReplyStatus::OK) continue;
    const std::string why = ExitReason(engine);
    error = std::string(ReplyStatusText(reply.Status)) + " " + Quote(command) +
            (reply.Status == ReplyStatus::FAILURE ? " with " + Quote(reply.Text) : std::string()) +
            (why.empty() ? std::string() : " (" + why + ")");
    result = 1;
    break;
  }
  StopEngine(engine);
  return result;
}
