#pragma once

#include "display/board_model.h"
#include "rules/position.h"

// The display's window onto the game's own rules: it rebuilds a Position
// from what the display link showed and asks the rules library which moves
// may be played in it and which move led from one position to the next, so
// that the page never needs a second copy of the rules.
//
// The positions carry their board size, so calls for boards of different
// sizes may run side by side; the direction tables must be filled first
// (InitData).

// The position the board of xDim by yDim shows, with the side to move and
// the phase. Cells outside the board size are left empty, as the rules
// expect.
// setupFlag 1 means the setup phase (SetupCount 1: only "not 0" matters to
// the rules the display asks).
void RebuildPosition(const DisplayBoard& board, int xDim, int yDim, int activePlayer, int setupFlag,
                     Position& p);

// Number of stacks on the board, and whether every space holds one.
int CountStacks(const Position& p);
int BoardIsFull(const Position& p);

// A move the side to move may play, in array coordinates: a placement has
// FromX = FromY = -1.
struct PlayableMove {
  int FromX, FromY, ToX, ToY;
};

// The largest list: a placement on each space, or six moves per cell.
constexpr int MAX_PLAYABLE = MAX_MOVES;

// Every move the side to move may play in p: during setup a placement on
// every empty space, afterwards the stack moves of the move generator.
// Returns their number; 0 after setup means that side must pass.
int ListPlayableMoves(const Position& p, PlayableMove* moves);

// The move on a board of yDim rows in the program's notation: "C5",
// "A3-C3", "PASS". out needs 8 characters.
void PlayableMoveText(const PlayableMove& m, int yDim, char* out);

// Which half-move leads from prev to next: a placement, a stack move of the
// generator whose result has next's board, or a pass (same board, other
// side to move). Returns 1 and fills move (FromX = -1, ToX = -1 for a
// pass) and, for a stack move, the stones each side lost to removals;
// returns 0 when no half-move does it. Two stack moves can leave the same
// board (when the removals take what differs); then the one that equals
// hint, the last move the link highlighted, is taken, else the first in
// the generator's order.
struct HalfMove {
  PlayableMove Move;
  int PassFlag;
  int RemovedWhite, RemovedBlack;  // stones in the stacks cut off
  int RemovedCount;                // stacks cut off
};
int IdentifyHalfMove(const Position& prev, const Position& next, const DisplayMove& hint,
                     HalfMove& move);
