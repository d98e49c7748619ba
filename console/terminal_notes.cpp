#include "console/terminal_notes.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "rules/end_of_game.h"
#include "rules/movegen.h"
#include "rules/notation.h"

namespace {
const char* const SIDE_NAME[2] = {"White", "Black"};

const char* Stones(int count) { return count == 1 ? "stone" : "stones"; }
}  // namespace

bool OutputIsTerminal() {
  static const bool atTerminal = isatty(STDOUT_FILENO) == 1;
  return atTerminal;
}

void PrintRemovalNote(const Position& before, const Move& move, const Position& after) {
  // Placements and passes remove nothing.
  if (!OutputIsTerminal() || before.SetupCount != 0 || GetNumMoves(before) == 0) return;
  if (move.Dir < 0 || move.Dir > 5 || IsOnBoard(before, move.X, move.Y) == 0) return;
  const int targetX = TargetX(before, move);
  const int targetY = TargetY(before, move);

  // Step 1. The stacks that stood before and are gone, apart from the one
  // that moved; in the order the board is read, rows from the top.
  std::string names;
  int lost[2] = {0, 0};
  int count = 0;
  for (int y = 0; y < before.YDim; ++y) {
    for (int x = 0; x < before.XDim; ++x) {
      Cell was = before.Board[x][y];
      if (was.Owner == EMPTY || after.Board[x][y].Owner != EMPTY) continue;
      if (x == move.X && y == move.Y) continue;
      // The target held the merged stack of the mover when it went.
      if (x == targetX && y == targetY) {
        was.Height += before.Board[move.X][move.Y].Height;
        was.Owner = before.ActivePlayer;
      }
      names += (count == 0 ? "" : ", ") + SquareText(x, y, before.YDim);
      ++count;
      // A stack with a life stone is never cut off, so every removed stack
      // is White's or Black's.
      if (was.Owner == WHITE || was.Owner == BLACK) lost[was.Owner] += was.Height;
    }
  }
  if (count == 0) return;

  // Step 2. What each side lost, and what each side now holds.
  std::string losses;
  for (int side = WHITE; side <= BLACK; ++side) {
    if (lost[side] == 0) continue;
    char part[64];
    std::snprintf(part, sizeof part, "%s%s loses %i %s", losses.empty() ? "" : ", ",
                  SIDE_NAME[side], lost[side], Stones(lost[side]));
    losses += part;
  }
  int white = 0;
  int black = 0;
  GetScore(after, white, black);
  std::printf(
      "Cut off from the life stones and removed: %s (%s). Stones now: White %i, Black %i.\n",
      names.c_str(), losses.c_str(), white, black);
}

void PrintNoMoveNote(const Position& p) {
  if (!OutputIsTerminal() || p.SetupCount != 0 || IsEndPosition(p) != 0) return;
  if (GetNumMoves(p) != 0) return;
  std::printf("%s has no move: press Enter (or type pass) to pass.\n",
              p.ActivePlayer == WHITE ? "WHITE" : "BLACK");
}
