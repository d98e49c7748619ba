#pragma once

#include <csignal>
#include <string>

#include "match/engine_process.h"
#include "match/match_settings.h"
#include "rules/game_history.h"

// One game slot: the two engines it keeps running from game to game, and
// the record of the game it plays. Engine 0 is the match's first engine.
struct GameSlot {
  EngineProcess Engines[2];
  bool Configured[2] = {false, false};
  GameHistory History;  // large: a slot lives on the heap
  int Cpu = -1;         // the processor of its engines, -1 for any
};

constexpr double NO_TIME = -1e18;

// The outcome of one game from the first engine's point of view.
struct GameResult {
  int FirstIsWhite = 1;
  int FirstHalfPoints = 1;  // 2 a win, 1 a standoff, 0 a loss
  int WhiteStones = 0;
  int BlackStones = 0;
  int HalfMoves = 0;
  std::string Fault;     // empty, or which engine lost by a fault, and why
  bool Stopped = false;  // broken off by the stop flag: not a result
  bool Aborted = false;  // the match cannot go on (Fault says why)
  // Per engine: how far its slowest move went over its time (the time per
  // move or what its clock had left, the tighter), in milliseconds; NO_TIME
  // when it had no time or made no move. Negative: it kept within it.
  double OverMs[2] = {NO_TIME, NO_TIME};
};

struct PairResult {
  long Pair = 0;
  GameResult Games[2];
};

// The pentanomial index of a pair: the first engine's points in both games
// counted in half points, 0 to 4.
inline int PairScoreIndex(const PairResult& r) {
  return r.Games[0].FirstHalfPoints + r.Games[1].FirstHalfPoints;
}

// Plays both games of a pair on the slot: the first with the first engine
// as White, the second with colours reversed, from the same opening.
// Keeps each game in settings.GamesDir when that is set. stop is polled
// while engines think; once set, the pair ends as stopped.
PairResult PlayPair(GameSlot& slot, const MatchSettings& settings, long pair,
                    const volatile std::sig_atomic_t* stop);

// One game of a pair, gameIndex 0 or 1, as PlayPair plays it: a pair's two
// games may be played on different slots.
GameResult PlayPairGame(GameSlot& slot, const MatchSettings& settings, long pair, int gameIndex,
                        const volatile std::sig_atomic_t* stop);

// Stops both engines of the slot.
void CloseSlot(GameSlot& slot);

// Starts an engine once and sends it what every game sends first: the
// protocol version, the board and its settings, so that a wrong program or
// a setting it refuses is reported before the match begins. 0 when it
// takes them all.
int CheckEngine(const EngineSpec& spec, const BoardShape& board, int moveLimitMs,
                std::string& error);
