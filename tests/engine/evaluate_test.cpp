#include "engine/evaluate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "base/support.h"
#include "engine_board.h"
#include "rules/end_of_game.h"
#include "rules/game_history.h"
#include "rules/movegen.h"
#include "rules/plain_rules.h"
#include "rules/start_position.h"

namespace {
using namespace engine_test;

// A weight set that reads one feature counter: weight 1 on field index,
// 0 on every other field, no random term.
WeightSet UnitWeight(int index) {
  WeightSet w;
  for (int i = 0; i < NUM_WEIGHTS; ++i) WeightAt(w, i) = 0.0;
  WeightAt(w, index) = 1.0;
  return w;
}

struct CounterCase {
  const char* name;
  const char* picture;
  // White's count minus Black's, for the 16 evaluation fields in the
  // order of the record: T00 T01 T10 T11, M.., S.., ML0 ML1, ME0 ME1.
  int counters[NUM_EVALUATION_WEIGHTS];
};

// Default board. Free stacks only: a White stack of 2 with a life stone on
// D3 lands on the Black stone on F3; the Black stone lands on the life stone
// on E3 and on the White stone on G3; G3 and H3 land on each other.
constexpr const char* FREE_STACKS = R"(
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  w2 L  B  W  W  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .)";

// The six neighbours of F3 make the White stone there enclosed: five life
// stones and a Black stone on E3, which itself is free.
constexpr const char* ENCLOSED_WHITE = R"(
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  L  L  .  .  .  .
    .  .  .  .  B  W  L  .  .  .  .
    .  .  .  .  L  L  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .)";

// An enclosed Black stack of 2 with a life stone on F3 lands on a free
// White stone on H3, which lands on the life stone on G3.
constexpr const char* ENCLOSED_BLACK_WITH_LIFE = R"(
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  L  L  .  .  .  .
    .  .  .  .  L  b2 L  W  .  .  .
    .  .  .  .  L  L  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .)";

const CounterCase COUNTER_CASES[] = {
    {"FreeStacks", FREE_STACKS, {0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 2, 0, -1, 0, 1}},
    {"EnclosedWhite", ENCLOSED_WHITE, {1, 0, -1, 0, 6, 0, -3, 0, 1, 0, -1, 0, 5, -2, 1, -1}},
    {"EnclosedBlackWithLife",
     ENCLOSED_BLACK_WITH_LIFE,
     {0, -1, 1, 0, 0, -1, 1, 0, 0, -2, 1, 0, 0, 1, -1, 0}},
};

class FeatureCounters : public ::testing::TestWithParam<CounterCase> {};

TEST_P(FeatureCounters, AreWhiteMinusBlackSeenFromTheSideToMove) {
  UseBoard(11, 5);
  for (int active : {WHITE, BLACK}) {
    Position p = PositionFromPicture(GetParam().picture, active);
    for (int i = 0; i < NUM_EVALUATION_WEIGHTS; ++i) {
      Position q = p;
      EXPECT_EQ(EvaluatePosition(q, UnitWeight(i)), 0);
      EXPECT_EQ(q.EndFlag, 0);
      const int expected = GetParam().counters[i];
      EXPECT_EQ(q.Value, active == WHITE ? expected : -expected) << "field " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Positions, FeatureCounters, ::testing::ValuesIn(COUNTER_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

struct ExactCase {
  const char* name;
  const char* picture;
  int valueForWhite;
};

// Stacks too high to land anywhere: 12 White stones, 9 Black, and a life
// stone that counts for nobody.
constexpr const char* TALL_STACKS = R"(
    .   .   B9  .   .   .   .   .   .   .   .
    .   .   .   .   .   .   .   .   .   .   .
    .   .   .   .   .   w12 .   .   .   .   .
    .   .   .   .   .   .   .   .   .   .   .
    L   .   .   .   .   .   .   .   .   .   .)";

// Only the enclosed White stone on F3 has landing spaces.
constexpr const char* ONLY_ENCLOSED_CAN_LAND = R"(
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  L  L  .  .  .  .
    .  .  .  .  L  W  L  .  .  .  .
    .  .  .  .  L  L  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .)";

// A lone White stack of 2 on C4: two steps left is A4, outside the
// hexagon but inside the rectangle, and every other space two steps away
// is empty.
constexpr const char* LANDING_OFF_THE_HEXAGON = R"(
    .  .  .  .  .  .  .  .  .  .  .
    .  .  w2 .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .)";

const ExactCase EXACT_CASES[] = {
    {"TallStacks", TALL_STACKS, 3000},
    {"OnlyEnclosedCanLand", ONLY_ENCLOSED_CAN_LAND, 1000},
    {"LandingOffTheHexagon", LANDING_OFF_THE_HEXAGON, 2000},
};

class ExactMode : public ::testing::TestWithParam<ExactCase> {};

TEST_P(ExactMode, IsAThousandTimesTheStoneDifference) {
  UseBoard(11, 5);
  WeightSet w;
  SetLevel(0, w);  // a full random weight must not enter an exact value
  for (int active : {WHITE, BLACK}) {
    Position p = PositionFromPicture(GetParam().picture, active);
    EXPECT_EQ(EvaluatePosition(p, w), 1);
    EXPECT_EQ(p.EndFlag, 1);
    const double v = GetParam().valueForWhite;
    EXPECT_EQ(p.Value, active == WHITE ? v : -v);
  }
}

INSTANTIATE_TEST_SUITE_P(Positions, ExactMode, ::testing::ValuesIn(EXACT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EvaluatePosition, WritesOnlyValueAndEndFlag) {
  UseBoard(11, 5);
  Position p = PositionFromPicture(FREE_STACKS, BLACK);
  p.ExactFlag = 1;
  p.EndFlag = 1;
  p.Value = 123.0;
  Position before = p;
  WeightSet w;
  SetLevel(1000, w);
  EvaluatePosition(p, w);
  before.Value = p.Value;
  before.EndFlag = p.EndFlag;
  EXPECT_TRUE(SamePosition(p, before));
  EXPECT_EQ(p.EndFlag, 0);
}

// At level 0 the value of a position that goes on is the random draw.
TEST(EvaluatePosition, AtLevelZeroIsTheRandomDraw) {
  UseBoard(11, 5);
  WeightSet w;
  SetLevel(0, w);
  for (int active : {WHITE, BLACK}) {
    std::srand(41);
    const double r = RandomReal();
    std::srand(41);
    Position p = PositionFromPicture(FREE_STACKS, active);
    EvaluatePosition(p, w);
    EXPECT_EQ(p.Value, active == WHITE ? r : -r);
  }
}

// One draw per call, exact or not, and one count per call.
TEST(EvaluatePosition, DrawsOnceAndCountsOncePerCall) {
  UseBoard(11, 5);
  WeightSet w;
  SetLevel(1000, w);
  for (const char* picture : {FREE_STACKS, TALL_STACKS, ENCLOSED_WHITE, ONLY_ENCLOSED_CAN_LAND}) {
    std::srand(7);
    RandomReal();
    const double second = RandomReal();
    std::srand(7);
    const Position p = PositionFromPicture(picture);
    EvalCount = 5;
    Position q = p;
    EvaluatePosition(q, w);
    EXPECT_EQ(EvalCount, 6);
    EXPECT_EQ(RandomReal(), second);
    // Without a random weight the draw changes nothing.
    Position again = p;
    EvaluatePosition(again, w);
    EXPECT_EQ(again.Value, q.Value);
    EXPECT_EQ(EvalCount, 7);
  }
}

// The weighted sum of a full-strength set on the free stacks, term by term.
TEST(EvaluatePosition, WeightsTheCountersOfAFullStrengthSet) {
  UseBoard(11, 5);
  WeightSet w;
  SetLevel(1000, w);
  Position p = PositionFromPicture(FREE_STACKS);
  EvaluatePosition(p, w);
  // T10 0.068 + M10 0.169 + S10 0.006 + T11 0.015 + M11 0.077 + S11 2 * 0.077
  // - ML1 0.209 + ME1 0.
  EXPECT_NEAR(p.Value, 0.068 + 0.169 + 0.006 + 0.015 + 0.077 + 0.154 - 0.209, 1e-12);
}

// ---- Against the plain evaluation ----

// The evaluation as its rules read: every space in scan order, IsFree and
// the landing spaces from coordinates, the counters, then the sum in its
// fixed order.
int PlainEvaluate(Position& p, const WeightSet& w) {
  int T[2][2] = {}, M[2][2] = {}, S[2][2] = {}, ML[2] = {}, ME[2] = {};
  int endFlag = 1;
  for (int y = 0; y < p.YDim; ++y)
    for (int x = 0; x < p.XDim; ++x) {
      if (IsOnBoard(p, x, y) == 0) continue;
      const Cell& c = p.Board[x][y];
      if (c.Owner != WHITE && c.Owner != BLACK) continue;
      const int s = c.Owner == WHITE ? 1 : -1;
      const int f = IsFree(p, x, y);
      const int l = c.LifeFlag;
      T[f][l] += s;
      S[f][l] += s * c.Height;
      for (int d = 0; d < 6; ++d) {
        const int lx = x + c.Height * xF[d];
        const int ly = y + c.Height * yF[d];
        if (!plain::InRect(p, lx, ly) || p.Board[lx][ly].Height == 0) continue;
        if (endFlag == 1 && f == 1) endFlag = 0;
        if (p.Board[lx][ly].LifeFlag == 1) ML[f] += s;
        if (p.Board[lx][ly].Owner == 1 - c.Owner) ME[f] += s;
        M[f][l] += s;
      }
    }
  const double r = RandomReal();
  double value = 0.0;
  if (endFlag == 0) {
    for (int f = 0; f < 2; ++f) {
      for (int l = 0; l < 2; ++l) {
        value += static_cast<double>(T[f][l]) * w.Towers[f][l];
        value += static_cast<double>(M[f][l]) * w.Moves[f][l];
        value += static_cast<double>(S[f][l]) * w.Score[f][l];
      }
      value += static_cast<double>(ML[f]) * w.MovesToLife[f];
      value += static_cast<double>(ME[f]) * w.MovesToEnemy[f];
    }
    value += w.Random * r;
  } else {
    for (int f = 0; f < 2; ++f)
      for (int l = 0; l < 2; ++l) value += 1000 * S[f][l];
  }
  if (p.ActivePlayer == BLACK) value = -value;
  p.Value = value;
  p.EndFlag = endFlag;
  return endFlag;
}

// Weight sets that tell the counters apart: full strength, half strength
// with a random term, a self-play set, and a set in which every counter has
// a weight of its own.
std::vector<WeightSet> ComparisonWeights() {
  std::vector<WeightSet> sets(4);
  SetLevel(1000, sets[0]);
  SetLevel(500, sets[1]);
  FillWeightSet(sets[2], AB_WEIGHT_VALUES[1]);
  SetLevel(1000, sets[3]);
  for (int i = 0; i < NUM_EVALUATION_WEIGHTS; ++i) WeightAt(sets[3], i) = 1.0 / (3 + i) - 0.1;
  WeightAt(sets[3], NUM_EVALUATION_WEIGHTS) = 0.37;
  return sets;
}

// Both evaluations of p must agree to the bit, drawing the same number.
void ExpectPlainValue(const Position& p, const WeightSet& w, int fastEndFlag, const Position& fast,
                      unsigned seed) {
  Position slow = p;
  std::srand(seed);
  const int slowEndFlag = PlainEvaluate(slow, w);
  ASSERT_EQ(fastEndFlag, slowEndFlag);
  ASSERT_EQ(fast.EndFlag, slowEndFlag);
  ASSERT_EQ(fast.Value, slow.Value);
}

TEST(EvaluatePosition, AgreesWithThePlainEvaluation) {
  UseBoard(11, 5);
  const std::vector<WeightSet> sets = ComparisonWeights();
  std::mt19937 rng(9);
  std::srand(9);
  for (int round = 0; round < 1500; ++round) {
    const plain::BoardSize& size = plain::SIZES[rng() % plain::NUM_SIZES];
    plain::UseSize(size);
    SCOPED_TRACE(testing::Message() << size.XDim << "x" << size.YDim << " round " << round);
    const Position p = round % 2 == 0 ? plain::ScatteredPosition(rng, static_cast<int>(rng() % 70))
                                      : plain::PlayedPosition(rng, 80);
    for (const WeightSet& w : sets) {
      Position fast = p;
      const unsigned seed = static_cast<unsigned>(round);
      std::srand(seed);
      const int endFlag = EvaluatePosition(fast, w);
      ExpectPlainValue(p, w, endFlag, fast, seed);
    }
  }
}

// The context's stacks by height are those of the board: each White or
// Black stack of height 1 to MAX_STEP in its row, nothing else; and its
// White and Black stacks are those of the board.
void ExpectHeightBitsOf(const ChildEvalContext& ctx, const Position& p) {
  const BoardTables& t = TablesOf(p);
  for (int owner : {WHITE, BLACK})
    for (int k = 0; k < 128; ++k) {
      const int expected = k < t.NumSpaces && FlatCells(p)[t.Spaces[k]].Owner == owner ? 1 : 0;
      ASSERT_EQ(static_cast<int>(ctx.OwnerBits[owner][k >> 6] >> (k & 63) & 1u), expected)
          << "owner " << owner << " space " << k;
    }
  for (int h = 1; h <= MAX_STEP; ++h)
    for (int k = 0; k < 128; ++k) {
      int expected = 0;
      if (k < t.NumSpaces) {
        const Cell& cell = FlatCells(p)[t.Spaces[k]];
        expected = (cell.Owner == WHITE || cell.Owner == BLACK) && cell.Height == h ? 1 : 0;
      }
      ASSERT_EQ(static_cast<int>(ctx.HeightBits[h][k >> 6] >> (k & 63) & 1u), expected)
          << "height " << h << " space " << k;
    }
}

// The context's neighbour masks: for every space, bit d set exactly when
// the neighbour in direction d is on the board and holds a stack of any
// kind; and a stack is free exactly when its mask is not full.
void ExpectNeighbourStacksOf(const ChildEvalContext& ctx, const Position& p) {
  for (int x = 0; x < p.XDim; ++x)
    for (int y = 0; y < p.YDim; ++y) {
      if (IsOnBoard(p, x, y) == 0) continue;
      unsigned expected = 0;
      for (int d = 0; d < 6; ++d)
        if (IsOccupied(p, x + DIR_X[d], y + DIR_Y[d]) == 1) expected |= 1u << d;
      const unsigned mask = ctx.NeighbourStacks[FlatIndex(x, y)];
      ASSERT_EQ(mask, expected) << "space " << x << "," << y;
      if (p.Board[x][y].Owner != EMPTY) {
        ASSERT_EQ(mask != 63u ? 1 : 0, IsFree(p, x, y)) << "space " << x << "," << y;
      }
    }
}

// VisitLanders gives each White or Black stack of the board whose height
// in some direction reaches space c, once, and never the one skipped.
void ExpectLandersOf(const ChildEvalContext& ctx, const Position& p) {
  const BoardTables& t = TablesOf(p);
  for (int k = 0; k < t.NumSpaces; ++k) {
    const int c = t.Spaces[k];
    std::vector<int> expected;
    for (int x = 0; x < p.XDim; ++x)
      for (int y = 0; y < p.YDim; ++y) {
        const Cell& cell = p.Board[x][y];
        if (cell.Owner != WHITE && cell.Owner != BLACK) continue;
        for (int d = 0; d < 6; ++d)
          if (x + cell.Height * xF[d] == t.CellX[c] && y + cell.Height * yF[d] == t.CellY[c])
            expected.push_back(FlatIndex(x, y));
      }
    std::sort(expected.begin(), expected.end());
    const int skip = expected.empty() ? -1 : expected[static_cast<size_t>(k) % expected.size()];
    for (int s : {-1, skip}) {
      std::vector<int> visited;
      VisitLanders(ctx, t, c, s, [&visited](int j) { visited.push_back(j); });
      std::sort(visited.begin(), visited.end());
      std::vector<int> wanted = expected;
      if (s >= 0) wanted.erase(std::find(wanted.begin(), wanted.end(), s));
      ASSERT_EQ(visited, wanted) << "space " << c << " skipping " << s;
    }
  }
}

// The search evaluates each child from its parent's sums and board, and the
// child's own children from the child's sums, never gathering them afresh.
// Along random lines of play, passes included, every child's sums must be
// those of the board DoMove makes and its value the plain one. Some parents
// have their children evaluated in a shuffled order. As in the search, each
// ply has a context of its own, made from the context of the ply before.
TEST(EvaluateChild, FollowsTheBoardAlongLinesOfPlay) {
  UseBoard(11, 5);
  const std::vector<WeightSet> sets = ComparisonWeights();
  std::mt19937 rng(11);
  std::srand(11);
  constexpr int PLIES = 40;
  static Move moves[MAX_MOVES];
  static Position children[MAX_MOVES];
  static EvalSums childSums[MAX_MOVES];
  static ChildEvalContext contexts[2];
  static Position parents[2];
  static EvalSums parentSums[2];
  static RemovedStacks lastRemoved;
  Move lastMove{};
  for (int round = 0; round < 300; ++round) {
    const plain::BoardSize& size = plain::SIZES[rng() % plain::NUM_SIZES];
    plain::UseSize(size);
    SCOPED_TRACE(testing::Message() << size.XDim << "x" << size.YDim << " round " << round);
    parents[0] = round % 2 == 0 ? plain::ScatteredPosition(rng, static_cast<int>(rng() % 50))
                                : plain::PlayedPosition(rng, 40);
    GatherEvalSums(parents[0], parentSums[0]);
    const WeightSet& w = sets[round % sets.size()];
    for (int ply = 0; ply < PLIES; ++ply) {
      Position& parent = parents[ply % 2];
      ChildEvalContext& context = contexts[ply % 2];
      int n = GetPossibleMoves(parent, moves);
      if (n == 0) {
        // A pass changes the side to move, not the board or its sums.
        parent.ActivePlayer = 1 - parent.ActivePlayer;
        n = GetPossibleMoves(parent, moves);
        if (n == 0) break;
      }
      std::vector<int> order(n);
      for (int i = 0; i < n; ++i) order[i] = i;
      if (ply % 3 == 2) std::shuffle(order.begin(), order.end(), rng);
      // The first parent is read afresh, each later one copied from the
      // context of its own parent with the move that made it.
      if (ply == 0)
        BeginChildEvals(context, parent, parentSums[0]);
      else
        BeginChildEvalsAfterMove(context, contexts[(ply + 1) % 2], lastMove, lastRemoved, parent,
                                 parentSums[ply % 2]);
      ExpectHeightBitsOf(context, parent);
      ExpectNeighbourStacksOf(context, parent);
      ExpectLandersOf(context, parent);
      // The moves the search reads from the context's board.
      std::vector<Move> visited;
      VisitChildMoves(context, [&visited](const Move& m) {
        visited.push_back(m);
        return 0;
      });
      ASSERT_EQ(static_cast<int>(visited.size()), n);
      for (int i = 0; i < n; ++i) {
        ASSERT_EQ(visited[i].X, moves[i].X) << "move " << i;
        ASSERT_EQ(visited[i].Y, moves[i].Y) << "move " << i;
        ASSERT_EQ(visited[i].Dir, moves[i].Dir) << "move " << i;
      }
      for (int i : order) {
        SCOPED_TRACE(testing::Message() << "ply " << ply << " move " << moves[i].X << ","
                                        << moves[i].Y << " dir " << moves[i].Dir);
        DoMove(parent, moves[i], children[i]);
        const unsigned seed = static_cast<unsigned>(ply * 1000 + i);
        std::srand(seed);
        double value;
        const int endFlag = EvaluateChild(context, moves[i], w, childSums[i], value);
        EvalSums gathered;
        GatherEvalSums(children[i], gathered);
        for (int f = 0; f < 2; ++f)
          for (int k = 0; k < 8; ++k)
            ASSERT_EQ(childSums[i].Counters[f][k], gathered.Counters[f][k])
                << "block " << f << " lane " << k;
        ASSERT_EQ(childSums[i].FreeMovers, gathered.FreeMovers);
        ASSERT_GE(childSums[i].MaxHeight, gathered.MaxHeight);
        Position fast = children[i];
        fast.Value = value;
        fast.EndFlag = endFlag;
        ExpectPlainValue(children[i], w, endFlag, fast, seed);
      }
      const int next = static_cast<int>(rng() % n);
      lastMove = moves[next];
      DoMoveCountingRemovals(parent, lastMove, parents[(ply + 1) % 2], &lastRemoved);
      parentSums[(ply + 1) % 2] = childSums[next];
    }
  }
}

// The search's two loops over the children must evaluate exactly what
// EvaluateChild evaluates move by move, drawing the same numbers in the
// same order: every child for an interior node, and for the horizon the
// children up to the first that reaches the bound, with the best value
// below it and the first move that has it.
TEST(ChildLoops, AgreeWithEvaluatingEachChild) {
  UseBoard(11, 5);
  const std::vector<WeightSet> sets = ComparisonWeights();
  std::mt19937 rng(21);
  static Move moves[MAX_MOVES], listed[MAX_MOVES];
  static EvalSums sums[MAX_MOVES], loopSums[MAX_MOVES];
  static double values[MAX_MOVES], loopValues[MAX_MOVES];
  static int endFlags[MAX_MOVES], loopEndFlags[MAX_MOVES], keeps[MAX_MOVES], loopKeeps[MAX_MOVES];
  static ChildEvalContext context;
  for (int round = 0; round < 200; ++round) {
    const plain::BoardSize& size = plain::SIZES[rng() % plain::NUM_SIZES];
    plain::UseSize(size);
    SCOPED_TRACE(testing::Message() << size.XDim << "x" << size.YDim << " round " << round);
    const Position parent = plain::PlayedPosition(rng, 20 + static_cast<int>(rng() % 40));
    const int n = GetPossibleMoves(parent, moves);
    if (n == 0) continue;
    const WeightSet& w = sets[round % sets.size()];
    EvalSums parentSums;
    GatherEvalSums(parent, parentSums);
    const unsigned seed = static_cast<unsigned>(round + 1);

    BeginChildEvals(context, parent, parentSums);
    std::srand(seed);
    for (int i = 0; i < n; ++i)
      endFlags[i] = EvaluateChild(context, moves[i], w, sums[i], values[i], &keeps[i]);

    BeginChildEvals(context, parent, parentSums);
    std::srand(seed);
    ASSERT_EQ(EvaluateChildren(context, w, listed, loopSums, loopValues, loopEndFlags, loopKeeps),
              n);
    for (int i = 0; i < n; ++i) {
      ASSERT_EQ(listed[i].X, moves[i].X);
      ASSERT_EQ(listed[i].Y, moves[i].Y);
      ASSERT_EQ(listed[i].Dir, moves[i].Dir);
      ASSERT_EQ(loopValues[i], values[i]);
      ASSERT_EQ(loopEndFlags[i], endFlags[i]);
      ASSERT_EQ(loopKeeps[i], keeps[i]);
    }

    // A bound that some child reaches, and one that none does.
    const double bounds[2] = {-values[rng() % n], 1e300};
    for (double bound : bounds) {
      int expectedCount = 0, expectedCut = 0, expectedExact = 1, bestIndex = -1;
      double best = -1e300;
      for (int i = 0; i < n; ++i) {
        ++expectedCount;
        if (endFlags[i] == 0) expectedExact = 0;
        if (-values[i] >= bound) {
          expectedCut = 1;
          break;
        }
        if (-values[i] > best) {
          best = -values[i];
          bestIndex = i;
        }
      }
      BeginChildEvals(context, parent, parentSums);
      std::srand(seed);
      HorizonResult result;
      ASSERT_EQ(EvaluateHorizon(context, w, bound, -1e300, result), expectedCount);
      EXPECT_EQ(result.NumMoves, expectedCount);
      EXPECT_EQ(result.Cut, expectedCut);
      EXPECT_EQ(result.AllExact, expectedExact);
      EXPECT_EQ(result.Best, best);
      if (bestIndex >= 0) {
        EXPECT_EQ(result.BestMove.X, moves[bestIndex].X);
        EXPECT_EQ(result.BestMove.Y, moves[bestIndex].Y);
        EXPECT_EQ(result.BestMove.Dir, moves[bestIndex].Dir);
      }
    }
  }
}

// A pass leaves the board as it was, so the search copies the context of
// the passing parent instead of reading the board again. The copy, made
// from a context that was itself copied along a move, must give the
// opponent's children exactly what a context read afresh gives them.
TEST(ChildLoops, KnowAMoveExactlyWhenTheScanVisitsIt) {
  UseBoard(11, 5);
  std::mt19937 rng(45);
  static Move moves[MAX_MOVES];
  static ChildEvalContext context;
  for (int round = 0; round < 200; ++round) {
    const plain::BoardSize& size = plain::SIZES[rng() % plain::NUM_SIZES];
    plain::UseSize(size);
    SCOPED_TRACE(testing::Message() << size.XDim << "x" << size.YDim << " round " << round);
    const Position parent = plain::PlayedPosition(rng, 20 + static_cast<int>(rng() % 40));
    if (parent.SetupCount != 0) continue;
    const int n = GetPossibleMoves(parent, moves);
    EvalSums parentSums;
    GatherEvalSums(parent, parentSums);
    BeginChildEvals(context, parent, parentSums);
    for (int x = 0; x < size.XDim; ++x)
      for (int y = 0; y < size.YDim; ++y)
        for (int dir = 0; dir < 6; ++dir) {
          int listed = 0;
          for (int i = 0; i < n; ++i)
            if (moves[i].X == x && moves[i].Y == y && moves[i].Dir == dir) listed = 1;
          ASSERT_EQ(IsChildMoveCell(context, FlatIndex(x, y), dir), listed)
              << "x " << x << " y " << y << " dir " << dir;
        }
  }
}

TEST(ChildLoops, AfterAPassAgreeWithAContextReadAfresh) {
  UseBoard(11, 5);
  const std::vector<WeightSet> sets = ComparisonWeights();
  std::mt19937 rng(33);
  static Move moves[MAX_MOVES], copiedMoves[MAX_MOVES], freshMoves[MAX_MOVES];
  static EvalSums copiedSums[MAX_MOVES], freshSums[MAX_MOVES];
  static double copiedValues[MAX_MOVES], freshValues[MAX_MOVES];
  static int copiedEnds[MAX_MOVES], freshEnds[MAX_MOVES], copiedKeeps[MAX_MOVES],
      freshKeeps[MAX_MOVES];
  static ChildEvalContext grandparent, parent, copied, fresh;
  for (int round = 0; round < 200; ++round) {
    const plain::BoardSize& size = plain::SIZES[rng() % plain::NUM_SIZES];
    plain::UseSize(size);
    SCOPED_TRACE(testing::Message() << size.XDim << "x" << size.YDim << " round " << round);
    const Position before = plain::PlayedPosition(rng, 20 + static_cast<int>(rng() % 40));
    const int n = GetPossibleMoves(before, moves);
    if (n == 0) continue;
    const Move m = moves[rng() % n];
    Position passer, pass;
    RemovedStacks removed;
    DoMoveCountingRemovals(before, m, passer, &removed);
    DoPassMove(passer, pass);
    EvalSums beforeSums, passerSums;
    GatherEvalSums(before, beforeSums);
    GatherEvalSums(passer, passerSums);
    BeginChildEvals(grandparent, before, beforeSums);
    BeginChildEvalsAfterMove(parent, grandparent, m, removed, passer, passerSums);
    BeginChildEvalsAfterPass(copied, parent, pass, passerSums);
    ExpectHeightBitsOf(copied, pass);
    ExpectNeighbourStacksOf(copied, pass);
    ExpectLandersOf(copied, pass);
    BeginChildEvals(fresh, pass, passerSums);

    const WeightSet& w = sets[round % sets.size()];
    const unsigned seed = static_cast<unsigned>(round + 1);
    std::srand(seed);
    const int count =
        EvaluateChildren(fresh, w, freshMoves, freshSums, freshValues, freshEnds, freshKeeps);
    std::srand(seed);
    ASSERT_EQ(
        EvaluateChildren(copied, w, copiedMoves, copiedSums, copiedValues, copiedEnds, copiedKeeps),
        count);
    for (int i = 0; i < count; ++i) {
      ASSERT_EQ(copiedMoves[i].X, freshMoves[i].X);
      ASSERT_EQ(copiedMoves[i].Y, freshMoves[i].Y);
      ASSERT_EQ(copiedMoves[i].Dir, freshMoves[i].Dir);
      ASSERT_EQ(copiedValues[i], freshValues[i]) << "move " << i;
      ASSERT_EQ(copiedEnds[i], freshEnds[i]) << "move " << i;
      ASSERT_EQ(copiedKeeps[i], freshKeeps[i]) << "move " << i;
      for (int f = 0; f < 2; ++f)
        for (int k = 0; k < 8; ++k)
          ASSERT_EQ(copiedSums[i].Counters[f][k], freshSums[i].Counters[f][k]) << "move " << i;
      ASSERT_EQ(copiedSums[i].FreeMovers, freshSums[i].FreeMovers) << "move " << i;
      ASSERT_EQ(copiedSums[i].MaxHeight, freshSums[i].MaxHeight) << "move " << i;
    }
  }
}

// The tallest stacks a board can hold that still land somewhere: on the
// widest board a stack of height 13 or 14 lands on the last space of the
// row, and a stack moving onto that space changes what they land on. Each
// child's sums must be those gathered from scratch on the child, so the
// walk over the landers has to read the stacks up to the tallest.
struct TallLanderCase {
  const char* name;
  int xDim, yDim;
  const char* picture;
};

const TallLanderCase TALL_LANDER_CASES[] = {
    {"height_14_from_the_first_space", 15, 1, "W14 L B B B B B B B B B B B B w"},
    {"height_13_from_the_second_space", 15, 1, "L W13 B B B B B B B B B B B B w"},
    {"height_13_beside_a_height_14", 15, 2,
     "W14 . . . . . . . . . . . . . L\n"
     "L W13 B B B B B B B B B B B B w"},
};

class TallLanders : public ::testing::TestWithParam<TallLanderCase> {};

TEST_P(TallLanders, ChildSumsAreThoseOfTheChild) {
  const TallLanderCase& c = GetParam();
  UseBoard(c.xDim, c.yDim);
  const std::vector<WeightSet> sets = ComparisonWeights();
  static Move moves[MAX_MOVES];
  static ChildEvalContext context;
  for (int side : {WHITE, BLACK}) {
    const Position parent = PositionFromPicture(c.picture, side);
    EvalSums parentSums;
    GatherEvalSums(parent, parentSums);
    const int n = GetPossibleMoves(parent, moves);
    ASSERT_GT(n, 0);
    BeginChildEvals(context, parent, parentSums);
    for (int i = 0; i < n; ++i) {
      SCOPED_TRACE(testing::Message() << "side " << side << " move " << moves[i].X << ","
                                      << moves[i].Y << " dir " << moves[i].Dir);
      Position child;
      DoMove(parent, moves[i], child);
      EvalSums sums;
      double value;
      EvaluateChild(context, moves[i], sets[0], sums, value);
      EvalSums gathered;
      GatherEvalSums(child, gathered);
      for (int f = 0; f < 2; ++f)
        for (int k = 0; k < 8; ++k)
          ASSERT_EQ(sums.Counters[f][k], gathered.Counters[f][k]) << "block " << f << " lane " << k;
      ASSERT_EQ(sums.FreeMovers, gathered.FreeMovers);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Boards, TallLanders, ::testing::ValuesIn(TALL_LANDER_CASES),
                         [](const ::testing::TestParamInfo<TallLanderCase>& info) {
                           return std::string(info.param.name);
                         });

// The sums of every position of a game from a random start played by
// fixed choices (stack move n the (3n + 1)-th of the list, a pass when
// there is none), and for each the moves its children's context lists and
// the sums of each child's context made from it.
std::vector<int> TraceOfEvalContexts(const Position& start) {
  std::vector<int> trace;
  auto add = [&trace](const EvalSums& sums) {
    for (int f = 0; f < 2; ++f)
      for (int k = 0; k < 8; ++k) trace.push_back(sums.Counters[f][k]);
    trace.push_back(sums.FreeMovers);
    trace.push_back(sums.MaxHeight);
  };
  auto parent = std::make_unique<ChildEvalContext>();
  auto child = std::make_unique<ChildEvalContext>();
  Position p = start;
  for (int n = 0; n < MAX_HALF_MOVES && IsEndPosition(p) == 0; ++n) {
    EvalSums sums;
    GatherEvalSums(p, sums);
    add(sums);
    BeginChildEvals(*parent, p, sums);
    std::vector<Move> moves;
    VisitChildMoves(*parent, [&moves](const Move& m) {
      moves.push_back(m);
      return 0;
    });
    for (const Move& m : moves) {
      trace.push_back(m.X * 100 + m.Y * 10 + m.Dir);
      Position next;
      RemovedStacks removed;
      DoMoveCountingRemovals(p, m, next, &removed);
      EvalSums childSums;
      GatherEvalSums(next, childSums);
      BeginChildEvalsAfterMove(*child, *parent, m, removed, next, childSums);
      add(*child->Sums);
    }
    Position next;
    if (moves.empty())
      DoPassMove(p, next);
    else
      DoMove(p, moves[(3 * n + 1) % moves.size()], next);
    p = next;
  }
  return trace;
}

// Two threads gather the evaluation's sums and contexts on boards of
// different shapes at once, and get what one thread alone gets.
TEST(EvalContextsOnShapes, TwoThreadsOnDifferentShapesGetWhatOneThreadGets) {
  UseBoard(11, 5);
  const BoardShape shapes[2] = {{15, 9, 3}, {12, 6, 2}};
  Position starts[2];
  for (int k = 0; k < 2; ++k) {
    std::srand(21 + k);
    GenerateRandomStartPosition(starts[k], shapes[k]);
  }
  std::vector<int> together[2];
  std::thread threads[2];
  for (int k = 0; k < 2; ++k)
    threads[k] = std::thread([&, k] { together[k] = TraceOfEvalContexts(starts[k]); });
  for (std::thread& t : threads) t.join();
  for (int k = 0; k < 2; ++k) {
    const std::vector<int> alone = TraceOfEvalContexts(starts[k]);
    ASSERT_GT(alone.size(), 1000u);
    EXPECT_EQ(together[k], alone) << "shape " << k;
  }
}

}  // namespace
