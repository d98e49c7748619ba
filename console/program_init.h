#pragma once

#include "config/options.h"
#include "engine/weights.h"

// The start-up sequence: direction tables, option and command tables, the
// settings from defaults, configuration file and command line (an option
// beats a file entry, a file entry beats a default), the banner, the random
// seed and the level weight set. The caller owns the option table and the
// weight set.
void ProgramInit(int argc, char** argv, CommandLineOption* options, WeightSet& levelWeights);

// The three lines that greet the user.
void PrintBanner();
