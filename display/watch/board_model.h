#pragma once

#include <string>

#include "display/watch/protocol.h"

// What the display shows: the board as the game's lines have built it.
// Cells are indexed [X][Y] like the game's board; only X < XDim, Y < YDim
// count, and of those only the spaces of the hexagon are drawn.
struct DisplayCell {
  int Height;
  int Owner;  // WHITE, BLACK, LIFE or EMPTY
  int LifeFlag;
};

struct DisplayBoard {
  int XDim, YDim;
  DisplayCell Cells[MAX_X_DIM][MAX_Y_DIM];
  DisplayMove LastMove;  // highlighted; all -1 for none
  DisplayMove NextMove;
  char Status[MAX_STATUS_TEXT + 1];
};

// The lines of one update change Working; the D line that ends the update
// copies it to Shown, so the page never sees half an update.
struct BoardModel {
  int ConfiguredXDim, ConfiguredYDim;  // the size C starts from
  DisplayBoard Working;
  DisplayBoard Shown;
  int UpdateCount;   // D lines taken so far
  int InUpdateFlag;  // lines have changed Working since the last D
};

enum ApplyResult {
  APPLY_DONE,     // the command changed Working (or had nothing to change)
  APPLY_UPDATED,  // a D line: Shown now holds the finished update
  APPLY_REFUSED,  // the command does not fit the board; nothing changed
};

// An empty board of the given size, no moves highlighted, no status.
void ClearDisplayBoard(DisplayBoard& board, int xDim, int yDim);

void InitBoardModel(BoardModel& model, int xDim, int yDim);

// Carries out one parsed line. BAD_LINE and QUIT_GAME change nothing here.
// On APPLY_REFUSED, error tells why.
ApplyResult ApplyDisplayCommand(BoardModel& model, const DisplayCommand& command,
                                const char*& error);

// The board as the page reads it: size, the spaces of the hexagon with their
// stacks, the highlighted moves and the status text; and, when the display
// plays the game, the play state (JSON already) as "play".
std::string DisplayBoardToJson(const DisplayBoard& board, int version, int connectedFlag,
                               const std::string& playJson = std::string());
