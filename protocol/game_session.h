#pragma once

#include <string>

#include "engine/weights.h"
#include "rules/game_history.h"

// The game a protocol front end plays: the recorded history, the current
// position within it, and what the computer found for each of its
// half-moves. The settings stay in GlobCfg, as at the console.

// What the computer found for the half-move that leads from position n to
// n + 1; ComputerFlag 0 for a half-move played by the front end, loaded or
// imported.
struct HalfMoveFacts {
  int ComputerFlag = 0;
  // A stack move's search result, as the console's status line shows it:
  // seen from the side to move after the move, a stone difference when
  // exact. HasValue is 0 for placements and passes.
  int HasValue = 0;
  double Value = 0.0;
  int ExactFlag = 0;
  int Depth = 0;
  int Positions = 0;
};

// The game clocks a front end sets, as the Go Text Protocol's time_settings
// and time_left give them: a main time, then byo-yomi periods of
// ByoYomiMs for ByoYomiStones moves. No clock while MainTimeMs is negative.
struct GameClock {
  int MainTimeMs = -1;
  int ByoYomiMs = 0;
  int ByoYomiStones = 0;
  // Per side: the time left in the main time or the running period, and the
  // moves left in that period (0 in the main time).
  int LeftMs[2] = {-1, -1};
  int StonesLeft[2] = {0, 0};
};

struct GameSession {
  // Index 0 = start position, index n = position after n half-moves;
  // Facts[n] belongs to History.MoveList[n].
  GameHistory History;
  HalfMoveFacts Facts[MAX_HISTORY];
  int MoveNr = 0;
  // The depth the computer's last half-move reached, where the next one
  // starts its deepening; 0 after anything that changes the game's course.
  int SearchDepth = 0;
  WeightSet LevelWeights{};
  // The side the console's start-up would draw for the computer; kept so
  // that a new game takes the same random numbers as there.
  int GameComputerColor = 0;
  GameClock Clock;
};

// A new game under the settings: the computer's side drawn when it is
// random, then the start position (empty, or the random start).
void StartNewGame(GameSession& game);

// The text of half-move n as the protocol writes it: "F3", "A3-C3" or
// "pass".
std::string HalfMoveText(const GameSession& game, int n);

// The state as one line of JSON, without a line end.
std::string GameStateJson(const GameSession& game);
