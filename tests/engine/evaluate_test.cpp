#include "engine/evaluate.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "base/support.h"
#include "engine_board.h"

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
  void (*build)(Position&);
  // White's count minus Black's, for the 16 evaluation fields in the
  // order of the record: T00 T01 T10 T11, M.., S.., ML0 ML1, ME0 ME1.
  int counters[NUM_EVALUATION_WEIGHTS];
};

// Default board. Free stacks only: a White stack of 2 with a life stone on
// D3 lands on the Black stone on F3; the Black stone lands on the life stone
// on E3 and on the White stone on G3; G3 and H3 land on each other.
void FreeStacks(Position& p) {
  Put(p, 3, 2, WHITE, 2, 1);
  Put(p, 4, 2, LIFE);
  Put(p, 5, 2, BLACK);
  Put(p, 6, 2, WHITE);
  Put(p, 7, 2, WHITE);
}

// The six neighbours of F3 make the White stone there enclosed: five life
// stones and a Black stone on E3, which itself is free.
void EnclosedWhite(Position& p) {
  Put(p, 5, 2, WHITE);
  Put(p, 6, 2, LIFE);
  Put(p, 5, 3, LIFE);
  Put(p, 4, 3, LIFE);
  Put(p, 4, 2, BLACK);
  Put(p, 5, 1, LIFE);
  Put(p, 6, 1, LIFE);
}

// An enclosed Black stack of 2 with a life stone on F3 lands on a free
// White stone on H3, which lands on the life stone on G3.
void EnclosedBlackWithLife(Position& p) {
  Put(p, 5, 2, BLACK, 2, 1);
  Put(p, 6, 2, LIFE);
  Put(p, 5, 3, LIFE);
  Put(p, 4, 3, LIFE);
  Put(p, 4, 2, LIFE);
  Put(p, 5, 1, LIFE);
  Put(p, 6, 1, LIFE);
  Put(p, 7, 2, WHITE);
}

const CounterCase COUNTER_CASES[] = {
    {"FreeStacks", FreeStacks, {0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 2, 0, -1, 0, 1}},
    {"EnclosedWhite", EnclosedWhite, {1, 0, -1, 0, 6, 0, -3, 0, 1, 0, -1, 0, 5, -2, 1, -1}},
    {"EnclosedBlackWithLife",
     EnclosedBlackWithLife,
     {0, -1, 1, 0, 0, -1, 1, 0, 0, -2, 1, 0, 0, 1, -1, 0}},
};

class FeatureCounters : public ::testing::TestWithParam<CounterCase> {};

TEST_P(FeatureCounters, AreWhiteMinusBlackSeenFromTheSideToMove) {
  UseBoard(11, 5);
  for (int active : {WHITE, BLACK}) {
    Position p = EmptyMovementPosition(active);
    GetParam().build(p);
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
  void (*build)(Position&);
  int valueForWhite;
};

// Stacks too high to land anywhere: 12 White stones, 9 Black, and a life
// stone that counts for nobody.
void TallStacks(Position& p) {
  Put(p, 5, 2, WHITE, 12, 1);
  Put(p, 2, 0, BLACK, 9, 0);
  Put(p, 0, 4, LIFE);
}

// Only the enclosed White stone on F3 has landing spaces.
void OnlyEnclosedCanLand(Position& p) {
  Put(p, 5, 2, WHITE);
  const int ring[6][2] = {{6, 2}, {5, 3}, {4, 3}, {4, 2}, {5, 1}, {6, 1}};
  for (const auto& s : ring) Put(p, s[0], s[1], LIFE);
}

// A lone White stack of 2 on C4: two steps left is A4, outside the
// hexagon but inside the rectangle, and every other space two steps away
// is empty.
void LandingOffTheHexagon(Position& p) { Put(p, 2, 1, WHITE, 2, 1); }

const ExactCase EXACT_CASES[] = {
    {"TallStacks", TallStacks, 3000},
    {"OnlyEnclosedCanLand", OnlyEnclosedCanLand, 1000},
    {"LandingOffTheHexagon", LandingOffTheHexagon, 2000},
};

class ExactMode : public ::testing::TestWithParam<ExactCase> {};

TEST_P(ExactMode, IsAThousandTimesTheStoneDifference) {
  UseBoard(11, 5);
  WeightSet w;
  SetLevel(0, w);  // a full random weight must not enter an exact value
  for (int active : {WHITE, BLACK}) {
    Position p = EmptyMovementPosition(active);
    GetParam().build(p);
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
  Position p = EmptyMovementPosition(BLACK);
  FreeStacks(p);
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
    Position p = EmptyMovementPosition(active);
    FreeStacks(p);
    EvaluatePosition(p, w);
    EXPECT_EQ(p.Value, active == WHITE ? r : -r);
  }
}

// One draw per call, exact or not, and one count per call.
TEST(EvaluatePosition, DrawsOnceAndCountsOncePerCall) {
  UseBoard(11, 5);
  WeightSet w;
  SetLevel(1000, w);
  void (*builds[])(Position&) = {FreeStacks, TallStacks, EnclosedWhite, OnlyEnclosedCanLand};
  for (auto build : builds) {
    std::srand(7);
    RandomReal();
    const double second = RandomReal();
    std::srand(7);
    Position p = EmptyMovementPosition();
    build(p);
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
  Position p = EmptyMovementPosition(WHITE);
  FreeStacks(p);
  EvaluatePosition(p, w);
  // T10 0.068 + M10 0.169 + S10 0.006 + T11 0.015 + M11 0.077 + S11 2 * 0.077
  // - ML1 0.209 + ME1 0.
  EXPECT_NEAR(p.Value, 0.068 + 0.169 + 0.006 + 0.015 + 0.077 + 0.154 - 0.209, 1e-12);
}

}  // namespace
