#pragma once

#include <string>
#include <vector>

#include "display/json_writer.h"

// States of a small game as the game protocol writes them, for the tests
// of the play session: a 3 x 2 board, every cell on it.

struct FixtureMove {
  const char* Side;
  const char* Move;
  std::vector<std::string> Removed;
  int ValueFlag;
  double Value;
  int ExactFlag;
};

struct FixtureState {
  // One letter per cell in scan order: '.' empty, 'L' a life stone, 'W' and
  // 'B' a white or black stone, 'w' and 'b' a stack of two holding a life
  // stone.
  const char* Cells = "......";
  const char* Phase = "setup";
  const char* ToMove = "white";
  int NextIsLifeFlag = 0;  // the next placement is a life stone
  int HalfMove = -1;       // -1: at the end
  std::vector<FixtureMove> Moves;
  int OverFlag = 0;
  int ScoreWhite = 0, ScoreBlack = 0;
};

inline std::string FixtureJson(const FixtureState& f) {
  constexpr int X_DIM = 3, Y_DIM = 2;
  JsonWriter w;
  JsonBeginObject(w);
  JsonKey(w, "board");
  JsonBeginObject(w);
  JsonKey(w, "x");
  JsonInt(w, X_DIM);
  JsonKey(w, "y");
  JsonInt(w, Y_DIM);
  JsonEndObject(w);
  JsonKey(w, "cells");
  JsonBeginArray(w);
  for (int i = 0; i < X_DIM * Y_DIM; ++i) {
    const char c = f.Cells[i];
    JsonBeginObject(w);
    JsonKey(w, "x");
    JsonInt(w, i % X_DIM);
    JsonKey(w, "y");
    JsonInt(w, i / X_DIM);
    JsonKey(w, "owner");
    JsonString(w, c == 'L'               ? "life"
                  : c == 'W' || c == 'w' ? "white"
                  : c == 'B' || c == 'b' ? "black"
                                         : "empty");
    JsonKey(w, "height");
    JsonInt(w, c == '.' ? 0 : c == 'w' || c == 'b' ? 2 : 1);
    JsonKey(w, "life");
    JsonBool(w, c == 'L' || c == 'w' || c == 'b');
    JsonEndObject(w);
  }
  JsonEndArray(w);
  JsonKey(w, "phase");
  JsonString(w, f.Phase);
  JsonKey(w, "next_is_life");
  JsonBool(w, f.NextIsLifeFlag);
  JsonKey(w, "to_move");
  JsonString(w, f.ToMove);
  const int count = static_cast<int>(f.Moves.size());
  JsonKey(w, "half_move");
  JsonInt(w, f.HalfMove < 0 ? count : f.HalfMove);
  JsonKey(w, "half_moves");
  JsonInt(w, count);
  JsonKey(w, "moves");
  JsonBeginArray(w);
  for (const FixtureMove& m : f.Moves) {
    JsonBeginObject(w);
    JsonKey(w, "side");
    JsonString(w, m.Side);
    JsonKey(w, "move");
    JsonString(w, m.Move);
    JsonKey(w, "removed");
    JsonBeginArray(w);
    for (const std::string& square : m.Removed) JsonString(w, square);
    JsonEndArray(w);
    JsonKey(w, "value");
    if (m.ValueFlag) {
      JsonNumber(w, m.Value);
    } else {
      JsonNull(w);
    }
    JsonKey(w, "exact");
    JsonBool(w, m.ExactFlag);
    JsonEndObject(w);
  }
  JsonEndArray(w);
  JsonKey(w, "score");
  JsonBeginObject(w);
  JsonKey(w, "white");
  JsonInt(w, f.ScoreWhite);
  JsonKey(w, "black");
  JsonInt(w, f.ScoreBlack);
  JsonEndObject(w);
  JsonKey(w, "over");
  JsonBool(w, f.OverFlag);
  JsonKey(w, "result");
  JsonNull(w);
  JsonEndObject(w);
  return w.Text;
}
