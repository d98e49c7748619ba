#pragma once

#include <string>
#include <vector>

// The game as the protocol's state command reports it, read from its one
// line of JSON and checked: the page shows nothing the game did not say.
// Owners and sides use the rules' codes (WHITE, BLACK, LIFE, EMPTY).

struct StateCell {
  int X, Y;  // as the rules count them: rows from the top, columns from the left
  int Owner;
  int Height;
  int LifeFlag;
  std::string Name;  // the square in the game's notation, "C5"
};

struct StateHalfMove {
  int Side;
  std::string Move;                  // in the notation: "F3", "A3-C3" or "pass"
  std::vector<std::string> Removed;  // the squares of the stacks it cut off
  // The computer's own report, for its half-moves only.
  int ValueFlag = 0;
  double Value = 0;  // as the game reports it, for the side that moved
  int ExactFlag = 0;
  int Depth = -1;
  long Positions = -1;
};

struct GameState {
  int XDim = 0, YDim = 0;        // 0 before the first state
  std::vector<StateCell> Cells;  // in scan order
  int SetupFlag = 1;
  int NextIsLifeFlag = 0;
  int ToMove = 0;
  // Index 0 of Moves is the half-move from position 0 to position 1.
  int HalfMove = 0, HalfMoves = 0;
  std::vector<StateHalfMove> Moves;
  int ScoreWhite = 0, ScoreBlack = 0;
  int OverFlag = 0;
  int ResultFlag = 0;
  int ResultWhite = 0, ResultBlack = 0;
  int Winner = -1;  // WHITE, BLACK, or -1 for a standoff
};

// Reads the state's JSON into state. Returns 0, or 1 with the reason (state
// is then left as it was).
int ReadGameState(const std::string& json, GameState& state, std::string& error);

// The cell of state at (x, y), or nullptr.
const StateCell* FindStateCell(const GameState& state, int x, int y);

// A half-move of the setup: a square alone, neither a stack move nor a pass.
int IsPlacementText(const std::string& move);
