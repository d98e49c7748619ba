#pragma once

// The engine tests set up positions with the pictures of rules/test_board.h;
// here the board settings they run on and the positions several of them
// share.

#include <cstring>

#include "base/settings.h"
#include "rules/position.h"
#include "rules/start_position.h"
#include "rules/test_board.h"

namespace engine_test {

// Default settings on a board of the given size, direction tables ready.
inline void UseBoard(int xDim, int yDim) {
  SetDefaultConfiguration();
  InitData();
  GlobCfg.BoardXDim = xDim;
  GlobCfg.BoardYDim = yDim;
}

// Default board. White's only move, C5-D5, ends the game with White two
// stones up.
constexpr const char* LAST_MOVE = R"(
    .  .  W  B  L  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .)";

// Default board. White's lone stone on J3 is blocked; Black's only move,
// G3 onto the life stone on F3, ends the game with Black one stone up.
constexpr const char* WHITE_BLOCKED = R"(
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  L  B  .  .  W  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .)";

inline bool SamePosition(const Position& a, const Position& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace engine_test
