#pragma once

// Builds positions from pictures: the one way the tests of every layer set
// up a position. A picture has one line per row, from the top, and one token
// per column of the array (not shifted into the hexagon): "." no stack,
// "W", "B", "L" a stack of that owner, an optional height after the letter
// ("W3"), and lower case "w", "b" for a stack that carries a life stone.
// Cells off the board must be ".". The same tokens set single cells of a
// position built step by step (SetCell, FillEmptySpaces).

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "base/settings.h"
#include "rules/position.h"

// Every rule reads the board size and the direction tables.
class RulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDefaultConfiguration();
    InitData();
  }
};

// An empty board of the movement phase, of the size in the settings.
inline Position EmptyPosition(int activePlayer = WHITE) {
  Position p{};
  for (auto& column : p.Board)
    for (Cell& cell : column) cell = Cell{0, 0, EMPTY};
  p.ActivePlayer = activePlayer;
  p.XDim = static_cast<int16_t>(GlobCfg.BoardXDim);
  p.YDim = static_cast<int16_t>(GlobCfg.BoardYDim);
  return p;
}

inline Cell ParseCell(const std::string& token) {
  if (token == ".") return Cell{0, 0, EMPTY};
  int owner = EMPTY;
  int life = 0;
  switch (token[0]) {
    case 'W':
      owner = WHITE;
      break;
    case 'w':
      owner = WHITE;
      life = 1;
      break;
    case 'B':
      owner = BLACK;
      break;
    case 'b':
      owner = BLACK;
      life = 1;
      break;
    case 'L':
      owner = LIFE;
      life = 1;
      break;
    default:
      ADD_FAILURE() << "bad cell token " << token;
      return Cell{0, 0, EMPTY};
  }
  const int height = token.size() > 1 ? std::stoi(token.substr(1)) : 1;
  return Cell{height, life, owner};
}

inline Position PositionFromPicture(const std::string& picture, int activePlayer = WHITE) {
  Position p = EmptyPosition();
  p.ActivePlayer = activePlayer;
  std::istringstream lines(picture);
  std::string line;
  int y = 0;
  while (std::getline(lines, line)) {
    if (line.find_first_not_of(" ") == std::string::npos) continue;
    std::istringstream tokens(line);
    std::string token;
    int x = 0;
    while (tokens >> token) {
      if (x >= GlobCfg.BoardXDim || y >= GlobCfg.BoardYDim) {
        ADD_FAILURE() << "picture larger than the board at row " << y;
        return p;
      }
      p.Board[x][y] = ParseCell(token);
      if (!IsOnBoard(p, x, y) && p.Board[x][y].Owner != EMPTY)
        ADD_FAILURE() << "stack off the board at " << x << "," << y;
      ++x;
    }
    if (x != GlobCfg.BoardXDim) ADD_FAILURE() << "row " << y << " has " << x << " cells";
    ++y;
  }
  if (y != GlobCfg.BoardYDim) ADD_FAILURE() << "picture has " << y << " rows";
  return p;
}

inline void SetCell(Position& p, int x, int y, const std::string& token) {
  p.Board[x][y] = ParseCell(token);
}

// Every empty space of the board gets the cell of token.
inline void FillEmptySpaces(Position& p, const std::string& token) {
  for (int y = 0; y < p.YDim; ++y)
    for (int x = 0; x < p.XDim; ++x)
      if (IsOnBoard(p, x, y) && p.Board[x][y].Owner == EMPTY) SetCell(p, x, y, token);
}

inline bool SameCell(const Cell& a, const Cell& b) {
  return a.Height == b.Height && a.LifeFlag == b.LifeFlag && a.Owner == b.Owner;
}

// Compares the boards cell by cell, and their dimensions.
inline ::testing::AssertionResult SameBoard(const Position& actual, const Position& expected) {
  if (actual.XDim != expected.XDim || actual.YDim != expected.YDim)
    return ::testing::AssertionFailure() << "board is " << actual.XDim << "x" << actual.YDim
                                         << ", expected " << expected.XDim << "x" << expected.YDim;
  for (int y = 0; y < expected.YDim; ++y)
    for (int x = 0; x < expected.XDim; ++x) {
      const Cell& a = actual.Board[x][y];
      const Cell& e = expected.Board[x][y];
      if (!SameCell(a, e))
        return ::testing::AssertionFailure()
               << "cell " << x << "," << y << " is {" << a.Height << "," << a.LifeFlag << ","
               << a.Owner << "}, expected {" << e.Height << "," << e.LifeFlag << "," << e.Owner
               << "}";
    }
  return ::testing::AssertionSuccess();
}
