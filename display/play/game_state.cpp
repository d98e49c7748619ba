/*
 * Turns one line of state JSON into a checked GameState. ReadGameState parses the text, and
 * ReadState then takes the members in a fixed order: first the board's size, then what is checked
 * against it, the cells and the half-moves with their removed stacks. The Need helpers record a
 * failure in a shared StateInput and return it up the chain, so reading ends at the first one. The
 * result reaches the caller in one move, after everything has passed.
 */
#include "display/play/game_state.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "base/settings.h"
#include "display/json_reader.h"
#include "rules/game_history.h"
#include "rules/position.h"

namespace {
// Carries the reason for a failure through the nested readers; an empty Error means that nothing
// has failed so far.
struct StateInput {
  std::string Error;
};

// Keeps the first reason and drops later ones. It returns 1 so that a reader can fail with a
// single return statement.
int Fail(StateInput& in, const std::string& why) {
  if (in.Error.empty()) in.Error = why;
  return 1;
}

// The pointer goes into object and lives no longer than it does. On nullptr the reason is already
// recorded, so callers just return 1.
const JsonValue* Need(StateInput& in, const JsonValue& object, const char* name, JsonKind kind) {
  const JsonValue* v = JsonMember(object, name);
  if (v == nullptr || v->Kind != kind) {
    Fail(in, std::string("\"") + name + "\" is missing or of the wrong kind");
    return nullptr;
  }
  return v;
}

// A whole number from min to max.
int NeedInt(StateInput& in, const JsonValue& object, const char* name, long min, long max,
            long& out) {
  const JsonValue* v = Need(in, object, name, JSON_NUMBER);
  if (v == nullptr) return 1;
  // Written as a negation so that a NaN, for which both comparisons are false, is refused. The
  // range test also has to come before the cast, which is undefined for a double that does not
  // fit.
  if (!(v->Number >= min && v->Number <= max) || v->Number != std::floor(v->Number)) {
    return Fail(in, std::string("\"") + name + "\" is out of range");
  }
  out = static_cast<long>(v->Number);
  return 0;
}

// Goes through the long version and narrows afterwards, so min and max must fit an int. On failure
// out keeps its old value.
int NeedInt(StateInput& in, const JsonValue& object, const char* name, long min, long max,
            int& out) {
  long value = 0;
  if (NeedInt(in, object, name, min, max, value)) return 1;
  out = static_cast<int>(value);
  return 0;
}

int NeedBool(StateInput& in, const JsonValue& object, const char* name, int& out) {
  const JsonValue* v = Need(in, object, name, JSON_BOOL);
  if (v == nullptr) return 1;
  out = v->BoolFlag;
  return 0;
}

// One of the words, as its index in words.
int NeedWord(StateInput& in, const JsonValue& object, const char* name,
             std::initializer_list<const char*> words, int& out) {
  const JsonValue* v = Need(in, object, name, JSON_STRING);
  if (v == nullptr) return 1;
  int index = 0;
  for (const char* word : words) {
    if (v->Text == word) {
      out = index;
      return 0;
    }
    ++index;
  }
  return Fail(in, std::string("\"") + name + "\" is not one of its words");
}

// A member that may be null.
const JsonValue* Optional(const JsonValue& object, const char* name, JsonKind kind) {
  // A member of another kind counts as absent here and is no error; the caller's default then
  // stays.
  const JsonValue* v = JsonMember(object, name);
  return v != nullptr && v->Kind == kind ? v : nullptr;
}

// A square as the notation writes it on a board of that size.
int IsSquareText(const std::string& text, int xDim, int yDim) {
  return text.size() == 2 && text[0] >= 'A' && text[0] < 'A' + xDim && text[1] >= '1' &&
         text[1] < '1' + yDim;
}

int ReadCells(StateInput& in, const JsonValue& root, GameState& s) {
  const JsonValue* cells = Need(in, root, "cells", JSON_ARRAY);
  if (cells == nullptr) return 1;
  // Bounds the list before any cell is stored.
  if (cells->Items.size() > static_cast<size_t>(MAX_CELLS)) return Fail(in, "too many cells");
  for (const JsonValue& c : cells->Items) {
    StateCell cell{};
    // Needs XDim and YDim already read. The chain ends at the first member that fails.
    if (NeedInt(in, c, "x", 0, s.XDim - 1, cell.X) || NeedInt(in, c, "y", 0, s.YDim - 1, cell.Y) ||
        NeedInt(in, c, "height", 0, 2 * MAX_CELLS, cell.Height) ||
        NeedWord(in, c, "owner", {"white", "black", "life", "empty"}, cell.Owner) ||
        NeedBool(in, c, "life", cell.LifeFlag)) {
      return 1;
    }
    // The owners' words are in the order of the rules' codes.
    static_assert(WHITE == 0 && BLACK == 1 && LIFE == 2 && EMPTY == 3, "owner codes");
    // Rows count from the top in Y but from the bottom in the notation: with YDim 5, the cell X 2,
    // Y 0 becomes "C5", and X 0, Y 4 becomes "A1".
    cell.Name = std::string(1, static_cast<char>('A' + cell.X)) +
                static_cast<char>('0' + (s.YDim - cell.Y));
    s.Cells.push_back(std::move(cell));
  }
  return 0;
}

int ReadHalfMove(StateInput& in, const JsonValue& m, const GameState& s, StateHalfMove& out) {
  const JsonValue* move = Need(in, m, "move", JSON_STRING);
  if (move == nullptr || NeedWord(in, m, "side", {"white", "black"}, out.Side)) return 1;
  // Limits the length alone; whether the text is a move in the notation is not checked here.
  if (move->Text.size() > 8) return Fail(in, "a half-move is too long");
  out.Move = move->Text;
  if (const JsonValue* removed = Optional(m, "removed", JSON_ARRAY)) {
    for (const JsonValue& square : removed->Items) {
      if (square.Kind != JSON_STRING || !IsSquareText(square.Text, s.XDim, s.YDim) ||
          out.Removed.size() >= static_cast<size_t>(MAX_CELLS)) {
        return Fail(in, "a removed stack is no square of the board");
      }
      out.Removed.push_back(square.Text);
    }
  }
  if (const JsonValue* value = Optional(m, "value", JSON_NUMBER)) {
    if (!std::isfinite(value->Number)) return Fail(in, "a value is not finite");
    out.ValueFlag = 1;
    out.Value = value->Number;
  }
  if (const JsonValue* exact = Optional(m, "exact", JSON_BOOL)) out.ExactFlag = exact->BoolFlag;
  if (const JsonValue* depth = Optional(m, "depth", JSON_NUMBER)) {
    // Clamped as a double before the cast, which would be undefined outside the range of int: 2000
    // becomes 1000 and -7 becomes -1, the value that also stands for no depth.
    out.Depth = static_cast<int>(std::fmax(-1, std::fmin(depth->Number, 1000)));
  }
  if (const JsonValue* positions = Optional(m, "positions", JSON_NUMBER)) {
    out.Positions = static_cast<long>(std::fmax(-1, std::fmin(positions->Number, 1e15)));
  }
  return 0;
}

int ReadState(StateInput& in, const JsonValue& root, GameState& s) {
  const JsonValue* board = Need(in, root, "board", JSON_OBJECT);
  if (board == nullptr || NeedInt(in, *board, "x", 1, MAX_X_DIM, s.XDim) ||
      NeedInt(in, *board, "y", 1, MAX_Y_DIM, s.YDim) || ReadCells(in, root, s)) {
    return 1;
  }
  int phase = 0;
  // The half-moves stay below MAX_HISTORY so that the positions, one more than the half-moves,
  // still fit arrays of MAX_HISTORY entries. half_moves is read first because it is the upper
  // limit of half_move.
  if (NeedWord(in, root, "phase", {"setup", "movement"}, phase) ||
      NeedWord(in, root, "to_move", {"white", "black"}, s.ToMove) ||
      NeedInt(in, root, "half_moves", 0, MAX_HISTORY - 1, s.HalfMoves) ||
      NeedInt(in, root, "half_move", 0, s.HalfMoves, s.HalfMove) ||
      NeedBool(in, root, "over", s.OverFlag)) {
    return 1;
  }
  s.SetupFlag = phase == 0;
  if (const JsonValue* life = Optional(root, "next_is_life", JSON_BOOL)) {
    s.NextIsLifeFlag = life->BoolFlag;
  }
  const JsonValue* moves = Need(in, root, "moves", JSON_ARRAY);
  if (moves == nullptr) return 1;
  // Other code indexes Moves with numbers below HalfMoves, so the two must agree.
  if (moves->Items.size() != static_cast<size_t>(s.HalfMoves)) {
    return Fail(in, "the half-moves listed are not as many as counted");
  }
  for (const JsonValue& m : moves->Items) {
    s.Moves.emplace_back();
    if (ReadHalfMove(in, m, s, s.Moves.back())) return 1;
  }
  if (const JsonValue* score = Optional(root, "score", JSON_OBJECT)) {
    if (NeedInt(in, *score, "white", 0, 2 * MAX_CELLS, s.ScoreWhite) ||
        NeedInt(in, *score, "black", 0, 2 * MAX_CELLS, s.ScoreBlack)) {
      return 1;
    }
  }
  if (const JsonValue* result = Optional(root, "result", JSON_OBJECT)) {
    int winner = 0;
    if (NeedInt(in, *result, "white", 0, 2 * MAX_CELLS, s.ResultWhite) ||
        NeedInt(in, *result, "black", 0, 2 * MAX_CELLS, s.ResultBlack) ||
        NeedWord(in, *result, "winner", {"white", "black", "standoff"}, winner)) {
      return 1;
    }
    s.ResultFlag = 1;
    // The index of "standoff" is 2, which is stored as -1; 0 and 1 are the codes of the sides
    // already.
    s.Winner = winner == 2 ? -1 : winner;
  }
  return 0;
}
}  // namespace

int ReadGameState(const std::string& json, GameState& state, std::string& error) {
  JsonValue root;
  if (ReadJson(json, root, error)) {
    error = "the state is no JSON: " + error;
    return 1;
  }
  StateInput in;
  // Filled apart from state, as a failure halfway leaves it partly written.
  GameState read;
  if (root.Kind != JSON_OBJECT) {
    Fail(in, "the state is no object");
  } else {
    // The return value is not needed: a failure has left its reason in in.Error, which is tested
    // next.
    ReadState(in, root, read);
  }
  if (!in.Error.empty()) {
    error = "the state is not as expected: " + in.Error;
    return 1;
  }
  state = std::move(read);
  return 0;
}

// The pointer goes into state.Cells and is invalid once that vector is changed or replaced.
const StateCell* FindStateCell(const GameState& state, int x, int y) {
  for (const StateCell& cell : state.Cells) {
    if (cell.X == x && cell.Y == y) return &cell;
  }
  return nullptr;
}

// Decides by exclusion and does not check the square: "F3" counts, "A3-C3" and "pass" do not.
int IsPlacementText(const std::string& move) {
  return move.find('-') == std::string::npos && move != "pass";
}
