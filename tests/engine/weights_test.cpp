/*
 * Checks how a playing level becomes a set of evaluation and setup weights, and that the constant
 * tables hold their values. SetLevel fills a WeightSet, and WeightAt then reads it back by number,
 * so most checks loop over indices instead of naming fields. Numbers below NUM_EVALUATION_WEIGHTS
 * are the evaluation weights, and those from there to NUM_WEIGHTS are the random and setup terms.
 * The last tests pass the tables through FillWeightSet and compare them with a set made by
 * SetLevel(1000).
 */
#include "engine/weights.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>

namespace {

// Full-strength evaluation weights, in the order of the record.
const double FULL[NUM_EVALUATION_WEIGHTS] = {0.0,   0.045, 0.068, 0.015, 0.15,  0.0,   0.169, 0.077,
                                             0.001, 0.068, 0.006, 0.077, 0.031, 0.209, 0.0,   0.0};

// The two-dimensional fields are numbered row by row: Towers[0][1] is 1 and Towers[1][1] is 3, so
// Moves[0][0] follows as 4. The weight tables use the same numbers, so moving a field in the
// record gives their columns another meaning.
TEST(WeightAt, FollowsTheOrderOfTheRecord) {
  WeightSet w;
  struct Field {
    int index;
    double* field;
  } fields[] = {{0, &w.Towers[0][0]},     {1, &w.Towers[0][1]},     {3, &w.Towers[1][1]},
                {4, &w.Moves[0][0]},      {7, &w.Moves[1][1]},      {8, &w.Score[0][0]},
                {10, &w.Score[1][0]},     {12, &w.MovesToLife[0]},  {13, &w.MovesToLife[1]},
                {15, &w.MovesToEnemy[1]}, {16, &w.Random},          {17, &w.LifeSetupRandom},
                {18, &w.LifeSetupBorder}, {19, &w.LifeSetupSpread}, {20, &w.StoneSetupRandom},
                {21, &w.StoneSetupLife},  {22, &w.StoneSetupFlank}, {23, &w.StoneSetupEdge},
                {24, &w.FlankFactor}};
  // Addresses are compared, not values, so the set needs no contents here.
  for (const Field& f : fields) EXPECT_EQ(&WeightAt(w, f.index), f.field) << f.index;
}

TEST(WeightAtDeathTest, RejectsAnIndexOutsideTheRecord) {
  WeightSet w;
  // The call ends the process, so it runs in a child process. The text is matched against the
  // child's standard error. NUM_WEIGHTS is 25, the first number past FlankFactor at 24.
  EXPECT_EXIT(WeightAt(w, NUM_WEIGHTS), ::testing::ExitedWithCode(1), "No weight number 25");
}

// Every level at or above 1000, and every negative level, is full strength.
class FullStrength : public ::testing::TestWithParam<int> {};

TEST_P(FullStrength, GivesTheBaseValues) {
  WeightSet w;
  SetLevel(GetParam(), w);
  // The comparison is exact: at full strength the base values must come out without a rounding
  // error from scaling.
  for (int i = 0; i < NUM_EVALUATION_WEIGHTS; ++i) EXPECT_EQ(WeightAt(w, i), FULL[i]) << i;
  EXPECT_EQ(w.Random, 0.0);
  EXPECT_EQ(w.LifeSetupRandom, 1.0);
  EXPECT_EQ(w.StoneSetupRandom, 0.1);
  EXPECT_EQ(w.LifeSetupBorder, 0.3);
  EXPECT_EQ(w.LifeSetupSpread, 1.0);
  EXPECT_EQ(w.StoneSetupLife, 1.0);
  EXPECT_EQ(w.StoneSetupFlank, 0.3);
  EXPECT_EQ(w.StoneSetupEdge, 0.1);
  EXPECT_EQ(w.FlankFactor, 1.3);
}

INSTANTIATE_TEST_SUITE_P(Levels, FullStrength, ::testing::Values(1000, 5000, INT_MAX, -1, INT_MIN));

// The lower end of the scale: the scaled weights vanish, while the random terms stand at 1.
// FlankFactor is not scaled and keeps 1.3.
TEST(SetLevel, LevelZeroLeavesOnlyTheRandomTerms) {
  WeightSet w;
  SetLevel(0, w);
  for (int i = 0; i < NUM_EVALUATION_WEIGHTS; ++i) EXPECT_EQ(WeightAt(w, i), 0.0) << i;
  EXPECT_EQ(w.Random, 1.0);
  EXPECT_EQ(w.LifeSetupRandom, 1.0);
  EXPECT_EQ(w.StoneSetupRandom, 1.0);
  EXPECT_EQ(w.LifeSetupBorder, 0.0);
  EXPECT_EQ(w.LifeSetupSpread, 0.0);
  EXPECT_EQ(w.StoneSetupLife, 0.0);
  EXPECT_EQ(w.StoneSetupFlank, 0.0);
  EXPECT_EQ(w.StoneSetupEdge, 0.0);
  EXPECT_EQ(w.FlankFactor, 1.3);
}

// For levels 0 to 999 the share is level / 1000. Weight 13 at level 999 is 0.209 * 0.999 =
// 0.208791. Random runs the other way, 1 - 0.999 = 0.001, and StoneSetupRandom falls from 1 to
// 0.1, so level 500 gives 1 - 0.9 * 0.5 = 0.55.
TEST(SetLevel, LevelsBelowFullStrengthScaleInProportion) {
  struct Case {
    int level;
    int index;
    double value;
  } cases[] = {
      {500, 1, 0.0225}, {500, 6, 0.0845}, {500, 13, 0.1045},   {500, 16, 0.5},
      {500, 17, 1.0},   {500, 20, 0.55},  {500, 22, 0.15},     {500, 24, 1.3},
      {999, 16, 0.001}, {999, 17, 1.0},   {999, 13, 0.208791}, {1, 16, 0.999},
      {250, 18, 0.075}, {250, 23, 0.025}, {250, 0, 0.0},       {250, 5, 0.0},
  };
  for (const Case& c : cases) {
    WeightSet w;
    SetLevel(c.level, w);
    EXPECT_NEAR(WeightAt(w, c.index), c.value, 1e-12) << c.level << " " << c.index;
  }
}

TEST(SetLevel, WritesEveryFieldWhateverTheRecordHeld) {
  WeightSet a, b;
  std::memset(&a, 0xff, sizeof a);  // NaNs everywhere
  std::memset(&b, 0, sizeof b);
  // In the first round a field that SetLevel skipped would stay NaN in one set and 0 in the other.
  // Later rounds start from the previous level's values.
  for (int level : {0, 500, 999, 1000}) {
    SetLevel(level, a);
    SetLevel(level, b);
    for (int i = 0; i < NUM_WEIGHTS; ++i) {
      EXPECT_FALSE(std::isnan(WeightAt(a, i))) << level << " " << i;
      EXPECT_EQ(WeightAt(a, i), WeightAt(b, i)) << level << " " << i;
    }
  }
}

TEST(SetLevel, ReturnsTheSetItFilled) {
  WeightSet w;
  EXPECT_EQ(&SetLevel(700, w), &w);
}

TEST(ValueTables, HoldTheSelfPlayValues) {
  struct Case {
    const double* table;
    int index;
    double value;
  } cases[] = {
      {AB_WEIGHT_VALUES[0], 0, 1.0},        {AB_WEIGHT_VALUES[0], 13, 1.0},
      {AB_WEIGHT_VALUES[0], 14, 0.0},       {AB_WEIGHT_VALUES[0], 15, 0.0},
      {AB_WEIGHT_VALUES[1], 0, -0.079678},  {AB_WEIGHT_VALUES[1], 1, -0.003822},
      {AB_WEIGHT_VALUES[1], 2, -0.020655},  {AB_WEIGHT_VALUES[1], 3, 0.178169},
      {AB_WEIGHT_VALUES[1], 4, 0.131626},   {AB_WEIGHT_VALUES[1], 5, -0.031337},
      {AB_WEIGHT_VALUES[1], 6, 0.100233},   {AB_WEIGHT_VALUES[1], 7, 0.017182},
      {AB_WEIGHT_VALUES[1], 8, -0.0032},    {AB_WEIGHT_VALUES[1], 9, -0.077848},
      {AB_WEIGHT_VALUES[1], 10, 0.031144},  {AB_WEIGHT_VALUES[1], 11, 0.079221},
      {AB_WEIGHT_VALUES[1], 12, -0.139505}, {AB_WEIGHT_VALUES[1], 13, 0.10638},
      {AB_WEIGHT_VALUES[1], 14, 0.0},       {AB_WEIGHT_VALUES[1], 15, 0.0},
      {TUNING_START_VALUES, 0, -1.0},       {TUNING_START_VALUES, 15, -1.0},
      {TUNING_REFERENCE_VALUES, 0, 1.0},    {TUNING_REFERENCE_VALUES, 15, 1.0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.table[c.index], c.value) << c.index;
  for (int i = 0; i < NUM_EVALUATION_WEIGHTS; ++i) {
    EXPECT_EQ(TUNING_START_VALUES[i], -1.0) << i;
    EXPECT_EQ(TUNING_REFERENCE_VALUES[i], 1.0) << i;
  }
}

TEST(ValueTables, MatchSetTwoIsInNormalForm) {
  double sum = 0.0;
  // Normal form here means that the absolute values add up to 1. The tolerance covers the rounding
  // of sixteen decimal fractions.
  for (int i = 0; i < NUM_EVALUATION_WEIGHTS; ++i) sum += std::fabs(AB_WEIGHT_VALUES[1][i]);
  EXPECT_NEAR(sum, 1.0, 1e-9);
}

// Random 0 and the setup values of a full-strength set in every column.
TEST(ValueTables, ShareTheSetupValuesOfFullStrength) {
  WeightSet full;
  SetLevel(1000, full);
  // Pointers to whole arrays keep the length in the type, so a table without exactly NUM_WEIGHTS
  // entries would not compile here.
  const double(*tables[])[NUM_WEIGHTS] = {&AB_WEIGHT_VALUES[0], &AB_WEIGHT_VALUES[1],
                                          &TUNING_START_VALUES, &TUNING_REFERENCE_VALUES};
  for (const auto* t : tables) {
    WeightSet w;
    FillWeightSet(w, *t);
    for (int i = NUM_EVALUATION_WEIGHTS; i < NUM_WEIGHTS; ++i)
      EXPECT_EQ(WeightAt(w, i), WeightAt(full, i)) << i;
    for (int i = 0; i < NUM_EVALUATION_WEIGHTS; ++i) EXPECT_EQ(WeightAt(w, i), (*t)[i]) << i;
  }
}

}  // namespace
