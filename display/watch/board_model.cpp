/*
 * Applies the display commands to a working board and copies it to the shown board when an update
 * ends, so a half-applied update never reaches Shown through this path. The working board is kept
 * between updates, each one building on the last unless a clear command comes. A separate function
 * writes a board as JSON for the page.
 */
#include "display/watch/board_model.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "display/json_writer.h"

namespace {
const DisplayMove NO_MOVE = {-1, -1, -1, -1};
const DisplayCell EMPTY_CELL = {0, EMPTY, 0};

void WriteMove(JsonWriter& w, const char* name, const DisplayMove& m) {
  JsonKey(w, name);
  JsonBeginArray(w);
  for (int value : {m.FromX, m.FromY, m.ToX, m.ToY}) JsonInt(w, value);
  JsonEndArray(w);
}
}  // namespace

void ClearDisplayBoard(DisplayBoard& board, int xDim, int yDim) {
  board.XDim = xDim;
  board.YDim = yDim;
  // The whole array is cleared, not only xDim by yDim, because the board can grow later and must
  // not uncover old cells.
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
      // The configured size is used, which undoes any growth caused by earlier cell commands.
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
      // Both refusals come before the first write, so a refused move leaves the working board and
      // InUpdateFlag as they were.
      if (from.Height == 0 || from.Owner == EMPTY) {
        error = "the stack move starts on an empty cell";
        return APPLY_REFUSED;
      }
      if (from.Height + to.Height > MAX_STACK_HEIGHT) {
        error = "the stack move makes a stack higher than the board has cells";
        return APPLY_REFUSED;
      }
      // A stack of 2 landing on one of 3 becomes 5 and belongs to the mover, and it carries the
      // life flag if either stack did. The source is emptied last because its values are read
      // here.
      to.Height += from.Height;
      to.Owner = from.Owner;
      to.LifeFlag = from.LifeFlag | to.LifeFlag;
      from = EMPTY_CELL;
      break;
    }
    case SET_CELL:
      // The lines carry no board size; a cell beyond the current one shows
      // that the game plays on a larger board.
      if (command.X >= board.XDim) board.XDim = command.X + 1;
      // Indices start at 0, so Y = 9 on a board of 9 rows makes YDim 10.
      if (command.Y >= board.YDim) board.YDim = command.Y + 1;
      board.Cells[command.X][command.Y] =
          DisplayCell{command.Height, command.Owner, command.LifeFlag};
      break;
    case STATUS_TEXT:
      // The full size of Status is copied whatever the text's length, so Text must be at least
      // that large.
      std::memcpy(board.Status, command.Text, sizeof board.Status);
      break;
    case END_OF_UPDATE:
      model.Shown = board;
      ++model.UpdateCount;
      model.InUpdateFlag = 0;
      return APPLY_UPDATED;
    // These return before InUpdateFlag is set, since they change nothing on the board.
    case BAD_LINE:
    case QUIT_GAME:
      return APPLY_DONE;
  }
  model.InUpdateFlag = 1;
  return APPLY_DONE;
}

std::string DisplayBoardToJson(const DisplayBoard& board, int version, int connectedFlag,
                               const std::string& playJson) {
  JsonWriter w;
  w.Text.reserve(4096);
  JsonBeginObject(w);
  JsonKey(w, "version");
  JsonInt(w, version);
  JsonKey(w, "connected");
  JsonBool(w, connectedFlag);
  JsonKey(w, "xdim");
  JsonInt(w, board.XDim);
  JsonKey(w, "ydim");
  JsonInt(w, board.YDim);
  JsonKey(w, "cells");
  JsonBeginArray(w);
  for (int y = 0; y < board.YDim; ++y) {
    for (int x = 0; x < board.XDim; ++x) {
      // Cells of the rectangle that are not on the board are left out, which is why each entry
      // carries its own x and y.
      if (!IsOnBoard(x, y, board.XDim, board.YDim)) continue;
      const DisplayCell& cell = board.Cells[x][y];
      JsonBeginArray(w);
      for (int value : {x, y, cell.Height, cell.Owner, cell.LifeFlag}) JsonInt(w, value);
      JsonEndArray(w);
    }
  }
  JsonEndArray(w);
  WriteMove(w, "last", board.LastMove);
  WriteMove(w, "next", board.NextMove);
  JsonKey(w, "status");
  JsonString(w, board.Status);
  // The text goes in unescaped, so it must already be a complete JSON value. When it is empty the
  // key is omitted too, as a key without a value would break the object.
  if (!playJson.empty()) {
    JsonKey(w, "play");
    JsonRaw(w, playJson);
  }
  JsonEndObject(w);
  // Text is a member, which a plain return would copy, hence the explicit move.
  return std::move(w.Text);
}
