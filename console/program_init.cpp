#include "console/program_init.h"

#include <cstdio>
#include <string>

#include "base/settings.h"
#include "base/support.h"
#include "config/config_file.h"
#include "console/board_display.h"
#include "console/commands.h"
#include "engine/progress.h"
#include "rules/position.h"

namespace {
// The banner: the title takes the version and the date, the other lines
// are printed as they stand.
const char* const BANNER_TITLE = "Tessaly v%s (%s): a program that plays Kolvar\n";
const char* const BANNER_LINES[] = {"written by Veskar\n", "Type /help for a list of commands.\n"};

// The engine's diagnostics of internal faults are part of the console's
// output.
void PrintDiagnosticText(const char* text) { std::fputs(text, stdout); }
}  // namespace

void PrintBanner() {
  std::printf(BANNER_TITLE, PROGRAM_VERSION, PROGRAM_DATE);
  for (const char* text : BANNER_LINES) std::printf("%s", text);
}

void ProgramInit(int argc, char** argv, CommandLineOption* options, WeightSet& levelWeights) {
  InitData();
  SetDiagnosticBoardPrinter(PrintPosition);
  SetDiagnosticPrinter(PrintDiagnosticText);
  InitOptions(options);
  InitCommands();
  SetDefaultConfiguration();
  // The options are only recorded here; they are applied after the file,
  // so that they override it.
  GetOptions(options, argc, argv);

  const CommandLineOption& config = options[OPTION_CONFIG];
  // A file named on the command line is the only one tried.
  const std::string path = config.SetFlag == 1 && !config.Argument.empty()
                               ? config.Argument
                               : FindConfigFile(GlobCfg.ConfigFile);
  ReadConfigFile(path);
  ProcessOptions(options);

  PrintBanner();
  InitRandom(GlobCfg.RandomSeed);
  SetLevel(GlobCfg.ComputerLevel, levelWeights);
}
