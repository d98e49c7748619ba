#pragma once

#include <string>

// Option names and arguments are at most this long; an argument of more
// characters counts as missing.
constexpr int OPTION_ARGUMENT_MAX_CHARS = 199;

// One command-line option: its name without the dash, whether it was given,
// and the text after "=" (empty when none).
struct CommandLineOption {
  std::string Name;
  int SetFlag;
  std::string Argument;
};

// The table of options, in the order names are tried and values applied.
constexpr int NUM_OPTIONS = 11;
enum OptionIndex {
  OPTION_HELP,
  OPTION_CONFIG,
  OPTION_COLOR,
  OPTION_SETUP,
  OPTION_PLAYERS,
  OPTION_LEVEL,
  OPTION_SPECIAL,
  OPTION_GUI,
  OPTION_ENGINE,
  OPTION_MOVE_TIME,
  OPTION_HASH
};

// The long options of GNU programs, which answer at once, before the
// configuration is read: the usage text, or the name and the version; and
// --protocol, which runs the game protocol for programs instead of the
// console.
enum GnuOption { GNU_OPTION_NONE, GNU_OPTION_HELP, GNU_OPTION_VERSION, GNU_OPTION_PROTOCOL };
// The first of --help, --version and --protocol on the command line, if any.
GnuOption FindGnuOption(int argc, char** argv);
// The answer to --help on standard output: the long and the single-dash
// forms of the options, and what the levels mean.
void PrintGnuHelp();
// "tessaly 1.1" and a line end, on standard output.
void PrintVersion();

// Writes the names and clears every flag and argument.
void InitOptions(CommandLineOption* options);
// Records every option of the command line without applying it; returns
// argc. Each option may also be given in the GNU long form, "--level=5"
// or "--level 5". A faulty argument ends the program with exit status 1.
int GetOptions(CommandLineOption* options, int argc, char** argv);
// Writes the recorded colour, setup, players, level, special, gui, engine,
// move time and hash options into GlobCfg, in table order; the first bad value ends the program
// with exit status 1. The help and config options are left to start-up.
void ProcessOptions(const CommandLineOption* options);
// The usage text on standard output; it always names the program "tessaly".
void PrintCommandLineHelp(const char* programPath);
