/*
 * Keeps two copies of the board and turns one into JSON. Parsed commands change Working one at a
 * time, and END_OF_UPDATE copies the result to Shown and counts it. InitBoardModel must run first,
 * because it stores the size that CLEAR_BOARD returns to. InUpdateFlag is set by a command that
 * changed Working and reset by the copy.
 */
#include "display/board_model.h"

#include <cstdio>
#include <cstring>

namespace {
const DisplayMove NO_MOVE = {-1, -1, -1, -1};
const DisplayCell EMPTY_CELL = {0, EMPTY, 0};

void AppendMove(std::string& out, const char* name, const DisplayMove& m) {
  char text[80];
  // The longest text, four 11-character numbers under a four-letter name, takes 56 characters and
  // fits.
  std::snprintf(text, sizeof text, "\"%s\":[%d,%d,%d,%d]", name, m.FromX, m.FromY, m.ToX, m.ToY);
  out += text;
}

// The status text holds printable ASCII only (the reader refuses the rest),
// so quotes and backslashes are all that need escaping.
void AppendJsonString(std::string& out, const char* text) {
  out += '"';
  for (const char* p = text; *p; ++p) {
    if (*p == '"' || *p == '\\') out += '\\';
    out += *p;
  }
  out += '"';
}
}  // namespace

void ClearDisplayBoard(DisplayBoard& board, int xDim, int yDim) {
  board.XDim = xDim;
  board.YDim = yDim;
  // The whole array is emptied, not just the part inside xDim and yDim, because SET_CELL can
  // enlarge the board later and bring outer cells into view.
  for (auto& column : board.Cells) {
    for (auto& cell : column) cell = EMPTY_CELL;
  }
  board.LastMove = NO_MOVE;
  board.NextMove = NO_MOVE;
  board.Status[0] = '\0';
}

void InitBoardModel(BoardModel& model, int xDim, int yDim) {
  model.ConfiguredXDim = xDim;
  model.ConfiguredYDim = yDim;
  ClearDisplayBoard(model.Working, xDim, yDim);
  ClearDisplayBoard(model.Shown, xDim, yDim);
  model.UpdateCount = 0;
  model.InUpdateFlag = 0;
}

ApplyResult ApplyDisplayCommand(BoardModel& model, const DisplayCommand& command,
                                const char*& error) {
  DisplayBoard& board = model.Working;
  error = nullptr;
  switch (command.Kind) {
    case CLEAR_BOARD:
      ClearDisplayBoard(board, model.ConfiguredXDim, model.ConfiguredYDim);
      break;
    case LAST_MOVE:
      board.LastMove = command.Move;
      break;
    case NEXT_MOVE:
      board.NextMove = command.Move;
      break;
    case STACK_MOVE: {
      // The game sends S lines only for heights that changed, so the merge
      // itself must happen here: the mover's stack lands on the target.
      const DisplayMove& m = command.Move;
      DisplayCell& from = board.Cells[m.FromX][m.FromY];
      DisplayCell& to = board.Cells[m.ToX][m.ToY];
      if (from.Height == 0 || from.Owner == EMPTY) {
        error = "the stack move starts on an empty cell";
        return APPLY_REFUSED;
      }
      // Both checks come before the first write, so a refused move leaves the two stacks as they
      // were.
      if (from.Height + to.Height > MAX_STACK_HEIGHT) {
        error = "the stack move makes a stack higher than the board has cells";
        return APPLY_REFUSED;
      }
      to.Height += from.Height;
      to.Owner = from.Owner;
      // A flag on either stack survives the merge: 0 and 1 give 1.
      to.LifeFlag = from.LifeFlag | to.LifeFlag;
      from = EMPTY_CELL;
      break;
    }
    case SET_CELL:
      // The lines carry no board size; a cell beyond the current one shows
      // that the game plays on a larger board.
      if (command.X >= board.XDim) board.XDim = command.X + 1;
      // Each dimension grows only as far as needed: Y = 9 on a board with YDim 9 makes it 10. X
      // and Y must already be below MAX_X_DIM and MAX_Y_DIM.
      if (command.Y >= board.YDim) board.YDim = command.Y + 1;
      board.Cells[command.X][command.Y] =
          DisplayCell{command.Height, command.Owner, command.LifeFlag};
      break;
    case STATUS_TEXT:
      // Copies the full array, so Text must be at least as large as Status and hold its own
      // terminating NUL.
      std::memcpy(board.Status, command.Text, sizeof board.Status);
      break;
    case END_OF_UPDATE:
      // Working is not cleared afterwards, so the next update builds on this board unless it sends
      // CLEAR_BOARD.
      model.Shown = board;
      ++model.UpdateCount;
      model.InUpdateFlag = 0;
      return APPLY_UPDATED;
    case BAD_LINE:
    case QUIT_GAME:
      return APPLY_DONE;
  }
  model.InUpdateFlag = 1;
  return APPLY_DONE;
}

std::string DisplayBoardToJson(const DisplayBoard& board, int version, int connectedFlag) {
  std::string out;
  out.reserve(4096);
  char text[96];
  std::snprintf(text, sizeof text, "{\"version\":%d,\"connected\":%s,\"xdim\":%d,\"ydim\":%d,",
                version, connectedFlag ? "true" : "false", board.XDim, board.YDim);
  out += text;
  out += "\"cells\":[";
  int first = 1;
  for (int y = 0; y < board.YDim; ++y) {
    for (int x = 0; x < board.XDim; ++x) {
      // Spaces outside the hexagon are skipped, possibly including the very first, so the comma
      // depends on first rather than on x and y.
      if (!IsOnBoard(x, y, board.XDim, board.YDim)) continue;
      const DisplayCell& cell = board.Cells[x][y];
      std::snprintf(text, sizeof text, "%s[%d,%d,%d,%d,%d]", first ? "" : ",", x, y, cell.Height,
                    cell.Owner, cell.LifeFlag);
      out += text;
      first = 0;
    }
  }
  out += "],";
  AppendMove(out, "last", board.LastMove);
  out += ',';
  AppendMove(out, "next", board.NextMove);
  out += ",\"status\":";
  AppendJsonString(out, board.Status);
  out += '}';
  return out;
}
