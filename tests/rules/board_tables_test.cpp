#include "rules/board_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/settings.h"
#include "rules/end_of_game.h"
#include "rules/game_history.h"
#include "rules/life.h"
#include "rules/movegen.h"
#include "rules/position.h"
#include "rules/start_position.h"
#include "rules/test_board.h"

namespace {

struct BoardSize {
  int XDim, YDim;
};

// The default board, an even row count, the largest board, the smallest
// one, single rows and columns, and a board narrower than its cut corners.
constexpr BoardSize SIZES[] = {{11, 5}, {11, 6}, {15, 9}, {1, 1}, {7, 1},
                               {1, 7},  {9, 7},  {2, 9},  {15, 2}};

class BoardTablesTest : public ::testing::TestWithParam<BoardSize> {
 protected:
  void SetUp() override {
    // The defaults go in first, because SetDefaultConfiguration sets the dimensions too and would
    // overwrite the ones under test. GlobCfg outlives a test, so nothing may be assumed about what
    // the previous one left there.
    SetDefaultConfiguration();
    InitData();
    GlobCfg.BoardXDim = GetParam().XDim;
    GlobCfg.BoardYDim = GetParam().YDim;
  }

  static bool InRect(int x, int y) {
    return x >= 0 && x < GlobCfg.BoardXDim && y >= 0 && y < GlobCfg.BoardYDim;
  }
  static bool IsSpace(int x, int y) {
    return InRect(x, y) && IsOnBoard(x, y, GlobCfg.BoardXDim, GlobCfg.BoardYDim) == 1;
  }
  static const BoardTables& Tables() { return BoardTablesFor(GetParam().XDim, GetParam().YDim); }
};

TEST_P(BoardTablesTest, DescribeTheirDimensions) {
  const BoardTables& t = Tables();
  EXPECT_EQ(t.XDim, GlobCfg.BoardXDim);
  EXPECT_EQ(t.YDim, GlobCfg.BoardYDim);
}

TEST_P(BoardTablesTest, ListTheSpacesRowByRowFromTheTop) {
  std::vector<int> expected;
  for (int y = 0; y < GlobCfg.BoardYDim; ++y)
    for (int x = 0; x < GlobCfg.BoardXDim; ++x)
      if (IsSpace(x, y)) expected.push_back(x * MAX_Y_DIM + y);
  const BoardTables& t = Tables();
  ASSERT_EQ(t.NumSpaces, static_cast<int>(expected.size()));
  for (int k = 0; k < t.NumSpaces; ++k) EXPECT_EQ(t.Spaces[k], expected[k]) << "entry " << k;
  EXPECT_EQ(t.NumSpaces, NumSpaces(GlobCfg.BoardXDim, GlobCfg.BoardYDim));
  EXPECT_EQ(&TablesOf(EmptyPosition()), &t);
}

TEST_P(BoardTablesTest, ColumnRangesHoldExactlyTheSpacesOfEachColumn) {
  const BoardTables& t = Tables();
  ASSERT_EQ(t.NumColumns, GlobCfg.BoardXDim);
  for (int x = 0; x < t.NumColumns; ++x)
    for (int y = 0; y < GlobCfg.BoardYDim; ++y) {
      const bool inRange = y >= t.SpaceRowBegin[x] && y < t.SpaceRowEnd[x];
      EXPECT_EQ(inRange, IsSpace(x, y)) << "column " << x << " row " << y;
    }
}

TEST_P(BoardTablesTest, CellCoordinatesBorderFlagsCentreDistancesAndNeighbourMasks) {
  const BoardTables& t = Tables();
  for (int x = 0; x < GlobCfg.BoardXDim; ++x)
    for (int y = 0; y < GlobCfg.BoardYDim; ++y) {
      const int i = x * MAX_Y_DIM + y;
      EXPECT_EQ(FlatIndex(x, y), i);
      EXPECT_EQ(t.CellX[i], x);
      EXPECT_EQ(t.CellY[i], y);
      const bool border =
          y == 0 || y == GlobCfg.BoardYDim - 1 || x == 0 || x == GlobCfg.BoardXDim - 1;
      EXPECT_EQ(t.BorderFlag[i], border ? 1 : 0) << x << "," << y;
      EXPECT_EQ(t.CenterDist[i], CenterDistance(x, y, GlobCfg.BoardXDim, GlobCfg.BoardYDim))
          << x << "," << y;
      for (int k = 0; k < 7; ++k) {
        const bool inside = InRect(x + xF[k], y + yF[k]);
        EXPECT_EQ((t.NeighbourMask[i] >> k & 1) == 1, inside) << x << "," << y << " entry " << k;
        // Inside the rectangle the flat offset reaches the neighbour.
        if (!inside) continue;
        EXPECT_EQ(i + FLAT_OFFSET[k], (x + xF[k]) * MAX_Y_DIM + (y + yF[k]));
      }
    }
}

TEST_P(BoardTablesTest, LandingSquaresForEveryHeightAndDirection) {
  const BoardTables& t = Tables();
  for (int x = 0; x < GlobCfg.BoardXDim; ++x)
    for (int y = 0; y < GlobCfg.BoardYDim; ++y) {
      if (!IsSpace(x, y)) continue;
      const int i = x * MAX_Y_DIM + y;
      for (int h = 0; h <= MAX_STEP + 3; ++h) {
        const uint8_t* row = LandingRow(t, i, h);
        for (int d = 0; d < 6; ++d) {
          const int tx = x + h * xF[d];
          const int ty = y + h * yF[d];
          const int expected = IsSpace(tx, ty) ? tx * MAX_Y_DIM + ty : OFF_BOARD;
          EXPECT_EQ(row[d], expected) << x << "," << y << " height " << h << " dir " << d;
        }
      }
      // A corrupt height lands nowhere.
      for (int d = 0; d < 6; ++d) EXPECT_EQ(LandingRow(t, i, -1)[d], OFF_BOARD);
      for (int d = 0; d < 6; ++d) EXPECT_EQ(LandingRow(t, i, 1000)[d], OFF_BOARD);
    }
}

// Every stack that can land on a space: the space h steps from it in some
// direction, for a stack of height h.
TEST_P(BoardTablesTest, RaysListEveryStartThatLandsOnASpaceByGrowingHeight) {
  const BoardTables& t = Tables();
  for (int x = 0; x < MAX_X_DIM; ++x)
    for (int y = 0; y < MAX_Y_DIM; ++y) {
      const int c = x * MAX_Y_DIM + y;
      std::vector<std::pair<int, int>> expected;  // {height, start}
      for (int sx = 0; sx < GlobCfg.BoardXDim; ++sx)
        for (int sy = 0; sy < GlobCfg.BoardYDim; ++sy)
          for (int h = 1; h <= MAX_STEP; ++h)
            for (int d = 0; d < 6; ++d)
              if (IsSpace(x, y) && IsSpace(sx, sy) && sx + h * xF[d] == x && sy + h * yF[d] == y)
                expected.emplace_back(h, sx * MAX_Y_DIM + sy);
      std::sort(expected.begin(), expected.end());

      ASSERT_LE(t.RayBegin[c], t.RayBegin[c + 1]);
      std::vector<std::pair<int, int>> actual;
      for (int e = t.RayBegin[c]; e < t.RayBegin[c + 1]; ++e) {
        EXPECT_TRUE(actual.empty() || actual.back().first <= t.Ray[e][1]) << "cell " << c;
        actual.emplace_back(t.Ray[e][1], t.Ray[e][0]);
      }
      std::sort(actual.begin(), actual.end());
      EXPECT_EQ(actual, expected) << "cell " << x << "," << y;

      // The entries up to a height end where the higher ones begin.
      for (int h = 0; h <= MAX_STEP + 1; ++h) {
        const int upTo = static_cast<int>(
            std::count_if(expected.begin(), expected.end(),
                          [h](const std::pair<int, int>& entry) { return entry.first <= h; }));
        EXPECT_EQ(RayEndFor(t, c, h), t.RayBegin[c] + upTo) << "cell " << c << " height " << h;
      }
      EXPECT_EQ(RayEndFor(t, c, -1), t.RayBegin[c]);

      // The same starts as bit sets over the spaces, one per height, and an
      // empty row above.
      for (int h = 0; h <= MAX_STEP + 1; ++h)
        for (int k = 0; k < 128; ++k) {
          const int bit = static_cast<int>(t.RingBits[c][h][k >> 6] >> (k & 63) & 1u);
          const bool listed =
              k < t.NumSpaces && std::find(expected.begin(), expected.end(),
                                           std::make_pair(h, int{t.Spaces[k]})) != expected.end();
          EXPECT_EQ(bit, listed ? 1 : 0) << "cell " << c << " height " << h << " space " << k;
        }
    }
  // SpaceIndex numbers the spaces as Spaces lists them.
  for (int i = 0; i < MAX_CELLS; ++i) {
    const int k = t.SpaceIndex[i];
    if (IsSpace(i / MAX_Y_DIM, i % MAX_Y_DIM)) {
      ASSERT_LT(k, t.NumSpaces) << "cell " << i;
      EXPECT_EQ(t.Spaces[k], i);
    } else {
      EXPECT_EQ(k, SPACE_INDEX_NONE) << "cell " << i;
    }
  }
  EXPECT_LE(t.RayBegin[MAX_CELLS], MAX_RAY_ENTRIES);
}

TEST_P(BoardTablesTest, StackIsFreeAgreesWithIsFree) {
  const BoardTables& t = Tables();
  std::srand(7);
  for (int round = 0; round < 50; ++round) {
    // Boards from nearly full to sparse, so that enclosed stacks occur.
    Position p = EmptyPosition();
    for (int k = 0; k < t.NumSpaces; ++k)
      if (std::rand() % 50 >= round) FlatCells(p)[t.Spaces[k]] = Cell{1, 0, WHITE};
    for (int k = 0; k < t.NumSpaces; ++k) {
      const int i = t.Spaces[k];
      if (FlatCells(p)[i].Owner == EMPTY) continue;
      ASSERT_EQ(StackIsFree(t, FlatCells(p), i), IsFree(p, t.CellX[i], t.CellY[i]))
          << "round " << round << " cell " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, BoardTablesTest, ::testing::ValuesIn(SIZES),
                         [](const ::testing::TestParamInfo<BoardSize>& info) {
                           return std::to_string(info.param.XDim) + "x" +
                                  std::to_string(info.param.YDim);
                         });

// One set of tables per shape, built on first use and kept: asking again
// gives the same tables, and another shape gives its own.
TEST(BoardTablesForShapes, BuildsEachShapeOnceAndKeepsItApartFromTheOthers) {
  const BoardTables& standard = BoardTablesFor(11, 5);
  const BoardTables& evenRows = BoardTablesFor(11, 6);
  const BoardTables& largest = BoardTablesFor(15, 9);
  EXPECT_EQ(standard.NumSpaces, 49);
  EXPECT_EQ(evenRows.NumSpaces, 60);
  EXPECT_EQ(largest.NumSpaces, 115);
  EXPECT_EQ(&BoardTablesFor(11, 5), &standard);
  EXPECT_EQ(&BoardTablesFor(15, 9), &largest);
  EXPECT_EQ(standard.NumSpaces, 49);
}

// Dimensions outside the array, as a corrupt position could hold, get the
// tables of the nearest shape inside it rather than a read out of bounds.
TEST(BoardTablesForShapes, ClipsDimensionsOutsideTheArray) {
  const struct {
    int xDim, yDim, clippedX, clippedY;
  } cases[] = {
      {-1, 5, 0, 5}, {11, -3, 11, 0}, {99, 5, MAX_X_DIM, 5}, {11, 99, 11, MAX_Y_DIM}, {0, 0, 0, 0}};
  for (const auto& c : cases) {
    const BoardTables& t = BoardTablesFor(c.xDim, c.yDim);
    EXPECT_EQ(&t, &BoardTablesFor(c.clippedX, c.clippedY)) << c.xDim << "x" << c.yDim;
    EXPECT_EQ(t.NumSpaces, NumSpaces(c.clippedX, c.clippedY)) << c.xDim << "x" << c.yDim;
  }
}

// Everything the rules tell about the games of one start played by fixed
// choices: placement k on empty space (5k + g) of those left, stack move n
// the (7n + g)-th of the list, a pass when there is none; for every
// half-move the number of moves, the removals DoMove counts and finds
// beforehand, and the life test of every space after it; at the end the
// score.
std::vector<int> TraceOfFixedGames(const Position& start, int games) {
  std::vector<int> trace;
  for (int g = 0; g < games; ++g) {
    Position p = start;
    for (int n = 0; n < MAX_HALF_MOVES && IsEndPosition(p) == 0; ++n) {
      Position next;
      const int count = GetNumMoves(p);
      trace.push_back(count);
      if (p.SetupCount != 0) {
        int left = (5 * n + g) % count;
        const BoardTables& t = TablesOf(p);
        for (int k = 0; k < t.NumSpaces; ++k) {
          const int i = t.Spaces[k];
          if (FlatCells(p)[i].Owner != EMPTY || left-- != 0) continue;
          DoSetupMove(p, Move{SETUP_MOVE, t.CellX[i], t.CellY[i], 0}, next);
          break;
        }
      } else if (count == 0) {
        DoPassMove(p, next);
      } else {
        Move moves[MAX_MOVES];
        EXPECT_EQ(GetPossibleMoves(p, moves), count);
        const Move& m = moves[(7 * n + g) % count];
        const int source = FlatIndex(m.X, m.Y);
        SourceRuns runs;
        RemovedStacks found;
        FindSourceRuns(p, source, runs);
        const int target = source + p.Board[m.X][m.Y].Height * FLAT_OFFSET[m.Dir];
        trace.push_back(FindRemovals(p, runs, m.Dir, target, found));
        RemovedStacks removed;
        trace.push_back(DoMoveCountingRemovals(p, m, next, &removed));
        trace.push_back(removed.Count);
      }
      for (int y = 0; y < next.YDim; ++y)
        for (int x = 0; x < next.XDim; ++x)
          if (IsOnBoard(next, x, y) == 1) trace.push_back(TestOfLife(next, x, y));
      p = next;
    }
    int white = 0, black = 0;
    GetScore(p, white, black);
    trace.push_back(white);
    trace.push_back(black);
  }
  return trace;
}

// Two threads play on boards of different shapes at once, each from its
// start, the empty board and a random start: the rules tell each the same
// as they tell one thread alone. The shapes are used nowhere else here, so
// their tables are built while both threads run.
TEST(BoardTablesForShapes, ServeTwoThreadsOnDifferentShapesAtOnce) {
  SetDefaultConfiguration();
  InitData();
  const BoardShape shapes[2] = {{13, 8, 3}, {14, 7, 2}};
  Position starts[2][2];
  for (int k = 0; k < 2; ++k) {
    GenerateEmptyStartPosition(starts[k][0], shapes[k]);
    std::srand(11 + k);
    GenerateRandomStartPosition(starts[k][1], shapes[k]);
  }
  constexpr int GAMES = 6;
  std::vector<int> together[2][2];
  std::thread threads[2];
  for (int k = 0; k < 2; ++k)
    threads[k] = std::thread([&, k] {
      for (int s = 0; s < 2; ++s) together[k][s] = TraceOfFixedGames(starts[k][s], GAMES);
    });
  for (std::thread& t : threads) t.join();
  for (int k = 0; k < 2; ++k)
    for (int s = 0; s < 2; ++s) {
      const std::vector<int> alone = TraceOfFixedGames(starts[k][s], GAMES);
      ASSERT_GT(alone.size(), 1000u);
      EXPECT_EQ(together[k][s], alone) << "shape " << k << " start " << s;
    }
}

}  // namespace
