#include "engine/setup_choice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "base/support.h"
#include "engine_board.h"

namespace {
using namespace engine_test;

// Full-strength weights without the random terms, so ties go by scan order.
WeightSet NoRandom() {
  WeightSet w;
  SetLevel(1000, w);
  w.LifeSetupRandom = 0.0;
  w.StoneSetupRandom = 0.0;
  return w;
}

// Only one setup weight left, with the usual flank factor.
WeightSet Only(double WeightSet::*field) {
  WeightSet w;
  for (int i = 0; i < NUM_WEIGHTS; ++i) WeightAt(w, i) = 0.0;
  w.FlankFactor = 1.3;
  w.*field = 1.0;
  return w;
}

TEST(GetBorderDistance, CountsStepsToTheEdgeOfTheDefaultBoard) {
  UseBoard(11, 5);
  struct Case {
    int x, y, distance;
  } cases[] = {{5, 2, 2},  {2, 2, 2}, {8, 2, 2},  {1, 2, 1}, {9, 2, 1}, {0, 2, 0},
               {10, 2, 0}, {2, 0, 0}, {10, 0, 0}, {1, 1, 0}, {4, 1, 1}, {1, 3, 1},
               {0, 4, 0},  {9, 3, 0}, {8, 4, 0},  {3, 3, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(GetBorderDistance(c.x, c.y, 11, 5), c.distance) << c.x << c.y;
}

// On every board the border distance is the number of steps to the nearest
// space that has a neighbour off the board.
TEST(GetBorderDistance, IsTheStepCountToTheOuterRingOnEveryBoard) {
  const int sizes[][2] = {{1, 1}, {3, 3},  {5, 3},  {6, 4}, {11, 5}, {11, 6},
                          {7, 8}, {15, 9}, {15, 1}, {2, 9}, {9, 9},  {4, 7}};
  for (const auto& size : sizes) {
    UseBoard(size[0], size[1]);
    std::vector<std::vector<int>> steps(MAX_X_DIM, std::vector<int>(MAX_Y_DIM, -1));
    std::vector<std::pair<int, int>> frontier;
    for (int y = 0; y < size[1]; ++y)
      for (int x = 0; x < size[0]; ++x) {
        if (!IsOnBoard(x, y, size[0], size[1])) continue;
        for (int d = 0; d < 6; ++d)
          if (!IsOnBoard(x + xF[d], y + yF[d], size[0], size[1])) {
            steps[x][y] = 0;
            frontier.push_back({x, y});
            break;
          }
      }
    while (!frontier.empty()) {
      std::vector<std::pair<int, int>> next;
      for (auto [x, y] : frontier)
        for (int d = 0; d < 6; ++d) {
          const int nx = x + xF[d], ny = y + yF[d];
          if (IsOnBoard(nx, ny, size[0], size[1]) && steps[nx][ny] < 0) {
            steps[nx][ny] = steps[x][y] + 1;
            next.push_back({nx, ny});
          }
        }
      frontier = next;
    }
    for (int y = 0; y < size[1]; ++y)
      for (int x = 0; x < size[0]; ++x)
        if (IsOnBoard(x, y, size[0], size[1])) {
          EXPECT_EQ(GetBorderDistance(x, y, size[0], size[1]), steps[x][y])
              << size[0] << "x" << size[1] << " at " << x << "," << y;
        }
  }
}

TEST(GetBoardDistance, CountsHexagonalSteps) {
  struct Case {
    int x1, y1, x2, y2, distance;
  } cases[] = {{5, 2, 5, 2, 0}, {5, 2, 6, 2, 1}, {5, 2, 4, 3, 1},   {5, 2, 6, 3, 2},
               {5, 2, 4, 1, 2}, {2, 0, 0, 4, 4}, {0, 2, 10, 2, 10}, {3, 1, 6, 0, 3}};
  for (const Case& c : cases) {
    EXPECT_EQ(GetBoardDistance(c.x1, c.y1, c.x2, c.y2), c.distance);
    EXPECT_EQ(GetBoardDistance(c.x2, c.y2, c.x1, c.y1), c.distance);
  }
}

TEST(GetFlankValue, GrowsFromZeroTowardsOne) {
  const double cases[][2] = {{0, 0}, {1, 0.5}, {2, 0.75}, {3, 0.875}, {2.5384615384615383, 0.8279}};
  for (const auto& c : cases) EXPECT_NEAR(GetFlankValue(c[0]), c[1], 1e-4) << c[0];
}

TEST(GetRawFlankValue, WeighsNeighboursByTheirRing) {
  UseBoard(11, 5);
  const WeightSet w = NoRandom();
  Position p = EmptyPosition();
  // The centre: two neighbours in its own ring, four nearer the edge.
  for (int colour : {WHITE, BLACK}) {
    EXPECT_DOUBLE_EQ(GetRawFlankValue(p, 5, 2, colour, w), 0.5 * (1 + 1 + 4 / 1.3));
    EXPECT_NEAR(GetRawFlankValue(p, 5, 2, colour, w), 2.5385, 1e-4);
    // The left end of the middle row: one neighbour nearer the middle.
    EXPECT_DOUBLE_EQ(GetRawFlankValue(p, 0, 2, colour, w), 1.65);
  }
  // A White stone beside the centre, in the same ring, counts 1 against
  // Black and nothing for White; life stones count like empty spaces.
  p = PositionFromPicture(R"(
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  L  .  W  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .)");
  EXPECT_DOUBLE_EQ(GetRawFlankValue(p, 5, 2, WHITE, w), 0.5 * (1 + 4 / 1.3));
  EXPECT_DOUBLE_EQ(GetRawFlankValue(p, 5, 2, BLACK, w), 1 + 0.5 * (1 + 4 / 1.3));
}

TEST(GetRawFlankValueDeathTest, RefusesAnUnknownOwner) {
  UseBoard(11, 5);
  Position p = EmptyPosition();
  // An owner code no picture can draw.
  p.Board[6][2] = Cell{1, 0, 7};
  EXPECT_EXIT(GetRawFlankValue(p, 5, 2, WHITE, NoRandom()), ::testing::ExitedWithCode(1),
              "GetRawFlankValue: Error: Illegal default case reached! \\(bug in program\\)");
}

Position SetupPosition(int setupCount, int active = WHITE) {
  Position p;
  GenerateEmptyStartPosition(p, CurrentBoardShape());
  p.SetupCount = setupCount;
  p.ActivePlayer = active;
  return p;
}

// The first life stone goes to the middle row, border distance 2.
TEST(GetBestSetupMove, PutsTheFirstLifeStoneInTheMiddle) {
  UseBoard(11, 5);
  Position p = SetupPosition(4);
  Move m{SETUP_MOVE, -1, -1, 9};
  EXPECT_DOUBLE_EQ(GetBestSetupMove(p, NoRandom(), m), 0.6);
  EXPECT_EQ(m.X, 2);
  EXPECT_EQ(m.Y, 2);
  EXPECT_EQ(m.Type, SETUP_MOVE);
  EXPECT_EQ(m.Dir, 9);
}

// Each placed life stone takes LifeSetupSpread / D^2 off a candidate.
TEST(GetBestSetupMove, SpreadsTheLifeStones) {
  UseBoard(11, 5);
  struct Case {
    int lifeX, lifeY, bestX, bestY;
    double score;
  } cases[] = {
      {5, 2, 2, 2, 0.6 - 1.0 / 9},   // C3 and I3 are three steps away; C3 comes first
      {3, 2, 8, 2, 0.6 - 1.0 / 25},  // from D3 the farthest middle space is I3
      {2, 2, 8, 2, 0.6 - 1.0 / 36},
  };
  for (const Case& c : cases) {
    Position p = SetupPosition(3);
    SetCell(p, c.lifeX, c.lifeY, "L");
    Move m{};
    EXPECT_DOUBLE_EQ(GetBestSetupMove(p, NoRandom(), m), c.score);
    EXPECT_EQ(m.X, c.bestX);
    EXPECT_EQ(m.Y, c.bestY);
  }
  // Two steps from a life stone costs a quarter, next to it the full weight.
  Position p = SetupPosition(3);
  SetCell(p, 5, 2, "L");
  FillEmptySpaces(p, "W");
  SetCell(p, 7, 2, ".");
  Move m{};
  EXPECT_DOUBLE_EQ(GetBestSetupMove(p, NoRandom(), m), 0.6 - 0.25);
  SetCell(p, 7, 2, "W");
  SetCell(p, 6, 2, ".");
  EXPECT_DOUBLE_EQ(GetBestSetupMove(p, NoRandom(), m), 0.6 - 1.0);
}

// A single empty space at the given distance from the only life stone.
TEST(GetBestSetupMove, DrawsOwnStonesTowardsTheLifeStones) {
  UseBoard(11, 5);
  struct Case {
    int x, y;
    double score;
  } cases[] = {{6, 2, 1.0},     {7, 2, 1.0 / 3}, {8, 2, 1.0 / 9},
               {5, 4, 1.0 / 3}, {2, 2, 1.0 / 9}, {2, 1, 1.0 / 27}};
  for (const Case& c : cases) {
    Position p = SetupPosition(1);
    SetCell(p, 5, 2, "L");
    FillEmptySpaces(p, "B");
    SetCell(p, c.x, c.y, ".");
    Move m{};
    EXPECT_DOUBLE_EQ(GetBestSetupMove(p, Only(&WeightSet::StoneSetupLife), m), c.score);
    EXPECT_EQ(m.X, c.x);
    EXPECT_EQ(m.Y, c.y);
  }
}

TEST(GetBestSetupMove, FavoursTheOuterEdge) {
  UseBoard(11, 5);
  struct Case {
    int x, y;
    double score;
  } cases[] = {{2, 0, 1.0}, {0, 2, 1.0}, {1, 1, 1.0}, {9, 3, 1.0}, {5, 2, 0.0}, {1, 2, 0.0}};
  for (const Case& c : cases) {
    Position p = SetupPosition(1);
    FillEmptySpaces(p, "W");
    SetCell(p, c.x, c.y, ".");
    Move m{};
    EXPECT_EQ(GetBestSetupMove(p, Only(&WeightSet::StoneSetupEdge), m), c.score);
  }
}

// The 3 x 3 board is a centre space and a ring of six. The centre is the
// only empty space; around it, from the right: White, White, Black, Black,
// Black and a life stone. Worked by hand:
//   life: one life stone one step away, 1;
//   own flank, ring neighbours count 1 / 1.3: White 3.5 / 1.3, Black
//   2.5 / 1.3, together 0.3 * (F(3.5 / 1.3) + F(2.5 / 1.3)) = 0.474478;
//   neighbours, the centre counting 0.5 * 1.3 = 0.65 in each ring space's
//   own value r (1.15, 1.65, 1.65, 0.65, 1.15 from the right): for both
//   colours together 0.3 * (F(r + 0.65) - F(r - 0.65)) each, 0.608284;
//   no edge bonus. Score 1 + 0.474478 - 0.608284 = 0.866194.
TEST(GetBestSetupMove, WeighsFlankValuesOfTheStoneAndItsNeighbours) {
  UseBoard(3, 3);
  for (int active : {WHITE, BLACK}) {
    Position p = PositionFromPicture(R"(
    .  B  L
    B  .  W
    B  W  .)",
                                     active);
    p.SetupCount = 1;
    Move m{};
    EXPECT_NEAR(GetBestSetupMove(p, NoRandom(), m), 0.8661942120094202, 1e-12);
    EXPECT_EQ(m.X, 1);
    EXPECT_EQ(m.Y, 1);
  }
}

// One draw per candidate, in scan order, after its other terms.
TEST(GetBestSetupMove, DrawsOnceForEveryCandidate) {
  UseBoard(11, 5);
  WeightSet w;
  SetLevel(1000, w);
  for (int setupCount : {4, 1}) {
    Position p = SetupPosition(setupCount);
    SetCell(p, 5, 2, "L");
    const int candidates = 48;
    std::srand(99);
    std::vector<double> draws;
    for (int i = 0; i <= candidates; ++i) draws.push_back(RandomReal());
    std::srand(99);
    Move m{};
    const double best = GetBestSetupMove(p, w, m);
    EXPECT_EQ(RandomReal(), draws[candidates]);
    if (setupCount == 4) {
      // Life stones: the border term, the spread term, then the draw.
      double top = -999999999.0;
      int k = 0, bx = -1, by = -1;
      for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 11; ++x) {
          if (!IsOnBoard(p, x, y) || p.Board[x][y].Owner != EMPTY) continue;
          const int d = GetBoardDistance(x, y, 5, 2);
          double v = -1.0 * (1.0 / (d * d));
          v += GetBorderDistance(x, y, 11, 5) * 0.3;
          v += draws[k++] * 1.0;
          if (v > top) {
            top = v;
            bx = x;
            by = y;
          }
        }
      EXPECT_EQ(best, top);
      EXPECT_EQ(m.X, bx);
      EXPECT_EQ(m.Y, by);
    }
  }
}

TEST(GetBestSetupMove, LeavesThePositionAlone) {
  UseBoard(11, 5);
  Position p = SetupPosition(1, BLACK);
  SetCell(p, 5, 2, "L");
  SetCell(p, 6, 2, "W");
  const Position before = p;
  Move m{};
  GetBestSetupMove(p, NoRandom(), m);
  EXPECT_TRUE(SamePosition(p, before));
}

}  // namespace
