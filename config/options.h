#pragma once

#include <string>

// One command-line option: its name, whether it was given, and the text
// after "=" (empty when none).
struct CommandLineOption {
  std::string Name;
  int SetFlag;
  std::string Argument;
};

constexpr int NUM_OPTIONS = 8;
enum OptionIndex {
  OPTION_HELP,
  OPTION_CONFIG,
  OPTION_COLOR,
  OPTION_SETUP,
  OPTION_PLAYERS,
  OPTION_LEVEL,
  OPTION_SPECIAL,
  OPTION_GUI
};

void InitOptions(CommandLineOption* options);
// Records every option; a faulty argument ends the program.
int GetOptions(CommandLineOption* options, int argc, char** argv);
// Writes the recorded options into GlobCfg; a bad value ends the program.
void ProcessOptions(CommandLineOption* options);
void PrintCommandLineHelp(const char* programPath);
