#pragma once

#include "config/options.h"

// The start-up sequence: direction tables, option and command tables, the
// settings from defaults, configuration file and command line (an option
// beats a file entry, a file entry beats a default), the banner and the
// random seed. The caller owns the option table.
void ProgramInit(int argc, char** argv, CommandLineOption* options);

// The three lines that greet the user.
void PrintBanner();
