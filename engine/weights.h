#pragma once

// The weight set: 25 reals that parameterise every decision of the computer
// player. The first 17 weight the features of the evaluation, the other 8
// steer the setup placements. In the two-by-two arrays the first index is
// the IsFree result of the counted stack (1 free, 0 enclosed), the second
// its LifeFlag.

// Fields of a weight set; the tuning loop changes the first
// NUM_EVALUATION_WEIGHTS of them by index, in the order of the record.
constexpr int NUM_WEIGHTS = 25;
constexpr int NUM_EVALUATION_WEIGHTS = 16;

struct WeightSet {
  double Towers[2][2];
  double Moves[2][2];
  double Score[2][2];
  double MovesToLife[2];
  double MovesToEnemy[2];
  double Random;
  double LifeSetupRandom;
  double LifeSetupBorder;
  double LifeSetupSpread;
  double StoneSetupRandom;
  double StoneSetupLife;
  double StoneSetupFlank;
  double StoneSetupEdge;
  // Not a weight: the flank factor of a neighbour nearer the centre; its
  // inverse for one nearer the edge.
  double FlankFactor;
};

// Field number i (0 to NUM_WEIGHTS - 1) in the order of the record.
double& WeightAt(WeightSet& w, int index);
double WeightAt(const WeightSet& w, int index);

// Writes all 25 fields from values in the order of the record.
void FillWeightSet(WeightSet& w, const double (&values)[NUM_WEIGHTS]);

// From this level on the computer plays at full strength; above it the
// level also sets the budget of the deepening (engine/deepening.h).
constexpr int FULL_STRENGTH_LEVEL = 1000;

// Levels of FULL_STRENGTH_LEVEL and more, and every negative level (the
// level is compared as an unsigned number), give the full-strength set;
// below it the position weights shrink in proportion and the random weights
// grow.
WeightSet& SetLevel(int level, WeightSet& w);

// Value tables of the self-play modes, in the order of the record: the two
// match sets, the start values of the tuning loop and the reference set
// the tuning loop compares each new best set with.
extern const double AB_WEIGHT_VALUES[2][NUM_WEIGHTS];
extern const double TUNING_START_VALUES[NUM_WEIGHTS];
extern const double TUNING_REFERENCE_VALUES[NUM_WEIGHTS];
