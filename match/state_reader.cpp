/*
 * Turns an engine's JSON description of a start position into the rules' own Position, so the
 * referee can compare what both engines built and play on from it. Checks run from the outside in:
 * board size, required members, each cell, then phase and side to move. The first failure sets the
 * reason and returns 1. Since p is filled along the way, it is usable only after a return of 0.
 */
#include "match/state_reader.h"

#include <cstring>

#include "match/json_reader.h"
#include "rules/start_position.h"

namespace {
int Owner(const std::string& name) {
  if (name == "white") return WHITE;
  if (name == "black") return BLACK;
  if (name == "life") return LIFE;
  if (name == "empty") return EMPTY;
  return -1;
}

// Returns 0 on success. A missing or non-numeric member gives 1, and so does a fraction: 2.5 is
// cut to 2, which no longer equals the number read.
int Integer(const JsonValue* v, int& out) {
  if (v == nullptr || v->Type != JsonValue::NUMBER) return 1;
  out = static_cast<int>(v->Number);
  return out == v->Number ? 0 : 1;
}
}  // namespace

int ReadStatePosition(const std::string& json, const BoardShape& shape, Position& p,
                      std::string& error) {
  JsonValue state;
  if (ParseJson(json, state, error) != 0) return 1;
  const JsonValue* board = state.Find("board");
  int xDim = 0;
  int yDim = 0;
  if (board == nullptr || Integer(board->Find("x"), xDim) != 0 ||
      Integer(board->Find("y"), yDim) != 0) {
    error = "no board dimensions";
    return 1;
  }
  // Once the sizes agree, the on-board test below also holds for p, which is laid out from shape.
  if (xDim != shape.XDim || yDim != shape.YDim) {
    error = "a board of " + std::to_string(xDim) + "x" + std::to_string(yDim);
    return 1;
  }
  const JsonValue* cells = state.Find("cells");
  const JsonValue* phase = state.Find("phase");
  const JsonValue* toMove = state.Find("to_move");
  if (cells == nullptr || cells->Type != JsonValue::ARRAY || phase == nullptr ||
      toMove == nullptr) {
    error = "cells, phase or side to move missing";
    return 1;
  }
  // Unused cells as the rules keep them, so that positions compare whole.
  GenerateEmptyStartPosition(p, shape);
  int seen = 0;
  for (const JsonValue& c : cells->Items) {
    int x = 0;
    int y = 0;
    int height = 0;
    const JsonValue* owner = c.Find("owner");
    const JsonValue* life = c.Find("life");
    if (Integer(c.Find("x"), x) != 0 || Integer(c.Find("y"), y) != 0 ||
        Integer(c.Find("height"), height) != 0 || owner == nullptr ||
        owner->Type != JsonValue::STRING || life == nullptr || life->Type != JsonValue::BOOLEAN ||
        !IsOnBoard(x, y, xDim, yDim) || Owner(owner->Text) < 0 || height < 0) {
      error = "a malformed cell";
      return 1;
    }
    const int o = Owner(owner->Text);
    // Height is zero exactly when the owner is empty: "white" with height 0 is refused, as is
    // "empty" with height 2.
    if ((o == EMPTY) != (height == 0)) {
      error = "a cell whose owner and height disagree";
      return 1;
    }
    p.Board[x][y] = Cell{height, life->Boolean ? 1 : 0, o};
    ++seen;
  }
  if (seen != NumSpaces(xDim, yDim)) {
    error = "not every space of the board";
    return 1;
  }
  if (phase->Text != "movement") {
    error = "a start in the setup phase";
    return 1;
  }
  if (toMove->Text != "white" && toMove->Text != "black") {
    error = "no side to move";
    return 1;
  }
  p.ActivePlayer = toMove->Text == "white" ? WHITE : BLACK;
  // The empty start may still expect placements; with a count left over, the referee would take
  // the engines' moves for placements.
  p.SetupCount = 0;
  return 0;
}
