#pragma once

// The search benchmark: a fixed set of searches from positions that a
// fixed-seed game of the computer against itself reaches on the default
// and on the largest board, at fixed depths and at fixed levels. Its total
// of evaluated positions and its signature change only when the behaviour
// of the rules, the evaluation or the search changes. The games draw from
// the C library's generator, so the figures belong to one C library.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/settings.h"
#include "engine/computer_move.h"
#include "engine/deepening.h"
#include "engine/evaluate.h"
#include "engine/search.h"
#include "engine/weights.h"
#include "rules/end_of_game.h"
#include "rules/movegen.h"
#include "rules/position.h"
#include "rules/start_position.h"

namespace bench {

struct SuiteBoard {
  int XDim, YDim;
  unsigned Seed;
};

// The default board and the largest one.
constexpr SuiteBoard SUITE_BOARDS[] = {{STANDARD_BOARD.XDim, STANDARD_BOARD.YDim, 1},
                                       {MAX_X_DIM, MAX_Y_DIM, 2}};
// A searched position every this many half-moves of the movement phase.
constexpr int SUITE_POSITION_STEP = 16;
constexpr int SUITE_FIXED_DEPTHS[] = {1, 2, 3};
constexpr int SUITE_LEVELS[] = {3000, 6000};

struct SuiteResult {
  long long Positions = 0;  // evaluated positions, summed over every search
  uint64_t Signature = 14695981039346656037ull;
  int Searches = 0;
};

// FNV-1a over the bytes of every chosen move and value.
inline void Mix(SuiteResult& r, const void* data, size_t size) {
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) {
    r.Signature ^= bytes[i];
    r.Signature *= 1099511628211ull;
  }
}

// The signature of one chosen move and value.
inline void RecordChoice(SuiteResult& r, const Move& m, double value, int exact, int depth) {
  const int32_t fields[5] = {m.X, m.Y, m.Dir, exact, depth};
  Mix(r, fields, sizeof fields);
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  Mix(r, &bits, sizeof bits);
  ++r.Searches;
}

// A search's choice and the positions it evaluated.
inline void Record(SuiteResult& r, const Move& m, double value, int exact, int depth) {
  RecordChoice(r, m, value, exact, depth);
  r.Positions += EvalCount;
}

// The board settings and direction tables the suite plays with.
inline void UseSuiteBoard(const SuiteBoard& b) {
  SetDefaultConfiguration();
  InitData();
  GlobCfg.BoardXDim = b.XDim;
  GlobCfg.BoardYDim = b.YDim;
}

// Every SUITE_POSITION_STEP-th position of the movement phase, from the
// first one, of a game played at depth 1 from the empty board. Re-seeds
// the generator.
inline std::vector<Position> SuitePositions(const SuiteBoard& b) {
  UseSuiteBoard(b);
  std::srand(b.Seed);
  WeightSet w;
  SetLevel(FULL_STRENGTH_LEVEL, w);
  Position cur, next;
  GenerateEmptyStartPosition(cur, CurrentBoardShape());
  std::vector<Position> positions;
  ComputerMoveKind kind;
  Move m{};
  int movementHalfMoves = 0;
  while (IsEndPosition(cur) == 0) {
    if (cur.SetupCount == 0) {
      if (movementHalfMoves % SUITE_POSITION_STEP == 0 && GetNumMoves(cur) > 0)
        positions.push_back(cur);
      ++movementHalfMoves;
    }
    DoComputerMove(cur, 1, w, next, kind, m);
    cur = next;
  }
  return positions;
}

// The game's deepening from depth 0; every search counts its positions,
// the last one gives the choice.
inline void SearchAtLevel(const Position& start, int level, SuiteResult& r) {
  WeightSet w;
  SetLevel(level, w);
  Position p = start;
  Move m{};
  double v = 0.0;
  const DeepeningResult d = DeepenSearch(level, 0, [&](int depth) {
    p = start;
    m = Move{};
    v = GetBestMove(p, depth, OPEN_BOUND, w, 1, m, p.ExactFlag);
    return p.ExactFlag;
  });
  r.Positions += d.Positions;
  RecordChoice(r, m, v, p.ExactFlag, d.Depth);
}

// One whole game of the computer against itself from the empty board,
// deepened as the game deepens at the given level; the depth carries over
// from move to move. Returns the evaluated positions of every
// attempt. Re-seeds the generator.
inline long long PlaySelfPlayGame(const SuiteBoard& b, int level) {
  UseSuiteBoard(b);
  std::srand(b.Seed);
  WeightSet w;
  SetLevel(level, w);
  Position cur, next;
  GenerateEmptyStartPosition(cur, CurrentBoardShape());
  ComputerMoveKind kind;
  Move m{};
  long long total = 0;
  int depth = 0;
  while (IsEndPosition(cur) == 0) {
    const DeepeningResult d = DeepenSearch(level, depth, [&](int searchDepth) {
      DoComputerMove(cur, searchDepth, w, next, kind, m);
      return next.ExactFlag;
    });
    total += d.Positions;
    depth = d.Depth;
    cur = next;
  }
  return total;
}

// The searched positions of every suite board, in order.
struct SuiteStarts {
  std::vector<Position> Of[sizeof SUITE_BOARDS / sizeof SUITE_BOARDS[0]];
};

inline SuiteStarts MakeSuiteStarts() {
  SuiteStarts starts;
  int k = 0;
  for (const SuiteBoard& b : SUITE_BOARDS) starts.Of[k++] = SuitePositions(b);
  return starts;
}

// The searches alone, from positions made beforehand, so that a timing
// of this call measures nothing but the search.
inline SuiteResult RunSuiteSearches(const SuiteStarts& starts) {
  SuiteResult r;
  WeightSet full;
  SetLevel(FULL_STRENGTH_LEVEL, full);
  int k = 0;
  for (const SuiteBoard& b : SUITE_BOARDS) {
    UseSuiteBoard(b);
    for (const Position& start : starts.Of[k]) {
      for (int depth : SUITE_FIXED_DEPTHS) {
        Position p = start;
        Move m{};
        EvalCount = 0;
        const double v = GetBestMove(p, depth, OPEN_BOUND, full, 1, m, p.ExactFlag);
        Record(r, m, v, p.ExactFlag, depth);
      }
      for (int level : SUITE_LEVELS) SearchAtLevel(start, level, r);
    }
    ++k;
  }
  return r;
}

inline SuiteResult RunSearchSuite() { return RunSuiteSearches(MakeSuiteStarts()); }

}  // namespace bench
