#pragma once

// Helpers for building hand-made positions in the engine tests.

#include <cstring>

#include "base/settings.h"
#include "rules/position.h"
#include "rules/start_position.h"

namespace engine_test {

// Default settings on a board of the given size, direction tables ready.
inline void UseBoard(int xDim, int yDim) {
  SetDefaultConfiguration();
  InitData();
  GlobCfg.BoardXDim = xDim;
  GlobCfg.BoardYDim = yDim;
}

// An empty board in the movement phase.
inline Position EmptyMovementPosition(int active = WHITE) {
  Position p;
  GenerateEmptyStartPosition(p);
  p.SetupCount = 0;
  p.ActivePlayer = active;
  return p;
}

inline void Put(Position& p, int x, int y, int owner, int height = 1, int life = -1) {
  if (life < 0) life = owner == LIFE ? 1 : 0;
  p.Board[x][y] = Cell{height, life, owner};
}

// Every empty space of the board gets a stack of height 1 of owner.
inline void FillEmpty(Position& p, int owner) {
  for (int y = 0; y < GlobCfg.BoardYDim; ++y)
    for (int x = 0; x < GlobCfg.BoardXDim; ++x)
      if (IsOnBoard(x, y) && p.Board[x][y].Owner == EMPTY) Put(p, x, y, owner);
}

inline bool SamePosition(const Position& a, const Position& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace engine_test
