#include "engine/weights.h"

#include "base/support.h"

namespace {
// Full-strength evaluation weights, in the order of the record.
constexpr double LEVEL_BASE_VALUES[NUM_EVALUATION_WEIGHTS] = {
    0.0,   0.045, 0.068, 0.015,  // Towers
    0.15,  0.0,   0.169, 0.077,  // Moves
    0.001, 0.068, 0.006, 0.077,  // Score
    0.031, 0.209,                // MovesToLife
    0.0,   0.0,                  // MovesToEnemy
};
}  // namespace

// The setup values of every table equal those of a full-strength level
// set, and Random is 0, so self-play games are decided by the evaluation
// alone, with randomness only in the setup placements.
const double AB_WEIGHT_VALUES[2][NUM_WEIGHTS] = {
    {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0,
     1.0, 0.0, 0.0, 0.0, 1.0, 0.3, 1.0, 0.1, 1.0, 0.3, 0.1, 1.3},
    // The absolute values of the 16 evaluation weights add up to 1, the
    // form the tuning loop produces.
    {-0.079678, -0.003822, -0.020655, 0.178169,  0.131626, -0.031337, 0.100233, 0.017182, -0.0032,
     -0.077848, 0.031144,  0.079221,  -0.139505, 0.10638,  0.0,       0.0,      0.0,      1.0,
     0.3,       1.0,       0.1,       1.0,       0.3,      0.1,       1.3},
};

const double TUNING_START_VALUES[NUM_WEIGHTS] = {
    -1.0, -1.0, -1.0, -1.0, -1.0, -1.0, -1.0, -1.0, -1.0, -1.0, -1.0, -1.0, -1.0,
    -1.0, -1.0, -1.0, 0.0,  1.0,  0.3,  1.0,  0.1,  1.0,  0.3,  0.1,  1.3};

const double TUNING_REFERENCE_VALUES[NUM_WEIGHTS] = {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0,
                                                     1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 0.0, 1.0,
                                                     0.3, 1.0, 0.1, 1.0, 0.3, 0.1, 1.3};

double& WeightAt(WeightSet& w, int index) {
  if (index >= 0 && index < 4) return w.Towers[index / 2][index % 2];
  if (index >= 4 && index < 8) return w.Moves[(index - 4) / 2][index % 2];
  if (index >= 8 && index < 12) return w.Score[(index - 8) / 2][index % 2];
  if (index >= 12 && index < 14) return w.MovesToLife[index - 12];
  if (index >= 14 && index < 16) return w.MovesToEnemy[index - 14];
  switch (index) {
    case 16:
      return w.Random;
    case 17:
      return w.LifeSetupRandom;
    case 18:
      return w.LifeSetupBorder;
    case 19:
      return w.LifeSetupSpread;
    case 20:
      return w.StoneSetupRandom;
    case 21:
      return w.StoneSetupLife;
    case 22:
      return w.StoneSetupFlank;
    case 23:
      return w.StoneSetupEdge;
    case 24:
      return w.FlankFactor;
    default:
      ErrorExit("WeightAt: Error: No weight number %i! (bug in program)\n", index);
  }
}

double WeightAt(const WeightSet& w, int index) {
  return WeightAt(const_cast<WeightSet&>(w), index);
}

void FillWeightSet(WeightSet& w, const double (&values)[NUM_WEIGHTS]) {
  for (int i = 0; i < NUM_WEIGHTS; ++i) WeightAt(w, i) = values[i];
}

WeightSet& SetLevel(int level, WeightSet& w) {
  const double L = static_cast<unsigned>(level) >= static_cast<unsigned>(FULL_STRENGTH_LEVEL)
                       ? 1.0
                       : static_cast<double>(level) / FULL_STRENGTH_LEVEL;

  for (int i = 0; i < NUM_EVALUATION_WEIGHTS; ++i) WeightAt(w, i) = L * LEVEL_BASE_VALUES[i];

  // The random weights take up what the level takes from the others.
  w.Random = (1.0 - L) + 0.0 * L;
  w.LifeSetupRandom = (1.0 - L) + 1.0 * L;
  w.StoneSetupRandom = (1.0 - L) + 0.1 * L;

  w.LifeSetupBorder = 0.3 * L;
  w.LifeSetupSpread = 1.0 * L;
  w.StoneSetupLife = 1.0 * L;
  w.StoneSetupFlank = 0.3 * L;
  w.StoneSetupEdge = 0.1 * L;
  w.FlankFactor = 1.3;
  return w;
}
