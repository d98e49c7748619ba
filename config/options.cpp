/*
 * Turns the command line into settings in two passes over one table that the caller owns.
 * InitOptions must fill in the names first, because GetOptions finds an option by comparing
 * against them; GetOptions then stores flags and raw argument text, and ProcessOptions converts
 * that text and writes GlobCfg. Faults of form therefore end the program in the first pass, bad
 * values in the second. FindGnuOption works on the bare argv and needs no table.
 */
#include "config/options.h"

#include <cstdio>

#include "base/settings.h"
#include "base/support.h"
#include "base/text.h"
#include "config/level_setting.h"

namespace {

// Indexed by OptionIndex. No name is the beginning of another, so at most
// one option matches an argument.
const char* const OPTION_NAMES[NUM_OPTIONS] = {"help",    "config",   "color",   "setup",
                                               "players", "level",    "special", "gui",
                                               "engine",  "movetime", "hash"};

// A word an option accepts and the value it stands for.
struct OptionWord {
  const char* Word;
  int Value;
};

// The colour names the human's side; the value is the computer's.
const OptionWord COLOR_WORDS[] = {{"w", 1},     {"white", 1}, {"b", 0},
                                  {"black", 0}, {"r", 2},     {"random", 2}};
const OptionWord SETUP_WORDS[] = {{"n", 0}, {"normal", 0}, {"r", 1}, {"random", 1}};
// The hash message in ProcessOptions spells out "(1-4096)" as plain text. Changing either constant
// stops the build here until this check is changed too, and that text must change with it.
static_assert(MIN_HASH_MB == 1 && MAX_HASH_MB == 4096, "the range message names the hash sizes");
const OptionWord ENGINE_WORDS[] = {{"classic", ENGINE_CLASSIC}, {"strong", ENGINE_STRONG}};

// -special is accepted but deliberately not listed.
const char* const USAGE_LINES[] = {
    "\nusage: tessaly {option(s)}\n",
    "-----------------------------------------------------\n",
    "Options:\n  -config=<path>                   : read config file from <path>\n",
    "  -color=[w|white|b|black|r|random]: set color of human player\n",
    "  -setup=[n|normal|r|random]       : set kolvar setup mode\n",
    "  -players=[0|1|2]                 : set the number of human players\n",
    "  -level=<level>                   : set computer playing strength\n",
    "  -gui                             : connect to graphical display\n",
    "  -help                            : print this help text\n",
};

// The answer to --help: both forms of every option, and what the levels
// mean, for a player who has never seen the program.
const char* const GNU_HELP_LINES[] = {
    "Usage: tessaly [OPTION]...\n",
    "Play the board game Kolvar at the terminal: against the computer, two\n",
    "players against each other, or the computer against itself.\n",
    "\n",
    "Each option is given in its long form (--level=N or --level N); those of\n",
    "earlier versions also in their single-dash form (-level=N).\n",
    "  --config=PATH   read the configuration file PATH\n",
    "  --color=COLOR   your colour: w or white, b or black, r or random\n",
    "  --setup=MODE    n or normal: the players fill the board stone by stone;\n",
    "                  r or random: the game starts from a board filled at random\n",
    "  --players=N     human players: 0 (the computer plays itself), 1 or 2\n",
    "  --level=N       the computer's playing level (see below; 5000 by default)\n",
    "  --gui[=N]       show the game on the graphical display, started before\n",
    "  --protocol      talk to a program by the game protocol instead of playing\n",
    "  --help          print this help and end (-help prints the short usage)\n",
    "  --version       print the version and end\n",
    "\n",
    "Levels:\n",
    "  below 1000      the computer plays weaker and more randomly; the lower\n",
    "                  the level, the weaker\n",
    "  1000 and above  it plays its best, and the level is the number of\n",
    "                  positions it may evaluate for a move: higher levels look\n",
    "                  further ahead and take longer\n",
    "  A move on the standard board takes about 1 ms at level 5000, 20 ms at\n",
    "  100000, 0.3 s at 1000000 and several seconds at 10000000.\n",
    "\n",
    "In the game, /help lists the commands.\n",
};

// message and hint are used as printf formats, so each must hold exactly one %s: the first takes
// subject, the second programPath. stdout is flushed first so that text already printed there
// comes out ahead of the error on stderr.
[[noreturn]] void CommandLineFault(const char* message, const char* subject, const char* hint,
                                   const char* programPath) {
  std::fflush(stdout);
  std::fprintf(stderr, message, subject);
  std::printf(hint, programPath);
  ExitProgram(1);
}

// Being noreturn lets WordValue end on a call of it without a return value. The format receives
// the option's name as the table holds it, without a dash.
[[noreturn]] void OptionValueFault(const char* message, const CommandLineOption& option) {
  std::fflush(stdout);
  std::fprintf(stderr, message, option.Name.c_str());
  ExitProgram(1);
}

const char* const REQUIRES_ARGUMENT = "Error: Option \"%s\" requires an argument!\n";
const char* const INVALID_ARGUMENT = "Error: Argument for option \"%s\" is invalid!\n";

template <int N>
int WordValue(const CommandLineOption& option, const OptionWord (&words)[N]) {
  // A bare "-color" gets through GetOptions with its flag set and no text; it is caught here, when
  // the value is needed.
  if (option.Argument.empty()) OptionValueFault(REQUIRES_ARGUMENT, option);
  for (const OptionWord& word : words)
    if (option.Argument == word.Word) return word.Value;
  OptionValueFault(INVALID_ARGUMENT, option);
}

int IntegerValue(const CommandLineOption& option) {
  if (option.Argument.empty()) OptionValueFault(REQUIRES_ARGUMENT, option);
  int value = 0;
  // Only the start of the text has to be a number: "-players=2x" gives 2, while "-players=x" is
  // refused. Ranges are left to the caller.
  if (!ScanInteger(option.Argument.c_str(), value)) OptionValueFault(INVALID_ARGUMENT, option);
  return value;
}

// The level by its one rule: a negative level is refused as the
// configuration file refuses it, and a number too large for the setting is
// not read at all.
int LevelValue(const CommandLineOption& option) {
  if (option.Argument.empty()) OptionValueFault(REQUIRES_ARGUMENT, option);
  int value = 0;
  const LevelReading got = ReadLevel(option.Argument.c_str(), value);
  if (got == LEVEL_NOT_A_NUMBER) OptionValueFault(INVALID_ARGUMENT, option);
  // Each failure has its own message: "-level=-3" is a number and is reported as out of range,
  // "-level=abc" as invalid. Past both tests only LEVEL_READ is left, the one result for which
  // ReadLevel has set value.
  if (got == LEVEL_BELOW_RANGE)
    OptionValueFault("Error: Argument for option \"%s\" is out of range (>=0)!\n", option);
  return value;
}

}  // namespace

void InitOptions(CommandLineOption* options) {
  for (int i = 0; i < NUM_OPTIONS; ++i) {
    options[i].Name = OPTION_NAMES[i];
    options[i].SetFlag = 0;
    options[i].Argument.clear();
  }
}

// A word must begin with a dash unless a long option before it has taken it as its argument. When
// an option is given twice with a value, the later value replaces the earlier.
int GetOptions(CommandLineOption* options, int argc, char** argv) {
  const char* programPath = argc > 0 && argv[0] != nullptr ? argv[0] : "tessaly";
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument.empty() || argument[0] != '-')
      CommandLineFault("Error in command line (\"%s\" not recogniced)!\n", argument.c_str(),
                       "Type %s -help for help.\n", programPath);

    // Every name is compared with the whole text after the dash, either
    // alone or followed by "=" and the option's argument. The GNU long form
    // has two dashes; --help answers before the options are read.
    std::string text = argument.substr(1);
    // A lone "--" leaves the text "-", which is too short to count as a long form; it matches no
    // name and ends as an unknown option.
    const bool longForm = text.size() > 1 && text[0] == '-';
    if (longForm) text.erase(0, 1);
    bool matched = false;
    for (int k = 0; k < NUM_OPTIONS && !matched; ++k) {
      CommandLineOption& option = options[k];
      // "--help" thus matches nothing here and would end as unknown, so the caller has to act on
      // FindGnuOption before it calls GetOptions.
      if (longForm && k == OPTION_HELP) continue;
      if (text == option.Name) {
        option.SetFlag = 1;
        matched = true;
        // "--level 5": the long form may take its argument from the next
        // word, except for the option whose argument is optional.
        if (longForm && k != OPTION_GUI && i + 1 < argc && argv[i + 1] != nullptr) {
          // Stepping i here keeps the outer loop from reading the argument as an option of its
          // own. With "--level 5", i moves from the first word to the second, and the loop goes on
          // with the third. With nothing after it, "--level" gets no argument here, and LevelValue
          // refuses the empty text.
          const std::string next = argv[++i];
          if (next.empty() || static_cast<int>(next.size()) > OPTION_ARGUMENT_MAX_CHARS)
            CommandLineFault("Error: Parameter for option \"%s\" is missing!\n",
                             option.Name.c_str(), "type \"%s -help\" to get usage info\n",
                             programPath);
          option.Argument = next;
        }
      } else if (text.compare(0, option.Name.size(), option.Name) == 0 &&
                 text.size() > option.Name.size() && text[option.Name.size()] == '=') {
        // For "level=5" the name is 5 characters long, so the text from position 6 on is the
        // argument, "5". An "=" with nothing after it is a fault at once, unlike a name without
        // "=".
        const std::string rest = text.substr(option.Name.size() + 1);
        if (rest.empty() || static_cast<int>(rest.size()) > OPTION_ARGUMENT_MAX_CHARS)
          CommandLineFault("Error: Parameter for option \"%s\" is missing!\n", option.Name.c_str(),
                           "type \"%s -help\" to get usage info\n", programPath);
        option.SetFlag = 1;
        option.Argument = rest;
        matched = true;
      }
    }
    if (!matched)
      CommandLineFault("Error in command line: Option \"%s\" is unknown!\n", argument.c_str(),
                       "type \"%s -help\" to get usage info\n", programPath);
  }
  return argc;
}

// Values are converted in the order below, not that of the command line: with "-hash=0 -color=x"
// the colour is reported and the hash size is not looked at.
void ProcessOptions(const CommandLineOption* options) {
  const CommandLineOption& color = options[OPTION_COLOR];
  if (color.SetFlag == 1) GlobCfg.ComputerColor = WordValue(color, COLOR_WORDS);

  const CommandLineOption& setup = options[OPTION_SETUP];
  if (setup.SetFlag == 1) GlobCfg.SetupMode = WordValue(setup, SETUP_WORDS);

  const CommandLineOption& players = options[OPTION_PLAYERS];
  if (players.SetFlag == 1) {
    const int value = IntegerValue(players);
    if (value < 0 || value > 2)
      OptionValueFault("Error: Argument for option \"%s\" is out of range (0-2)!\n", players);
    GlobCfg.NumHumanPlayers = value;
  }

  const CommandLineOption& level = options[OPTION_LEVEL];
  if (level.SetFlag == 1) GlobCfg.ComputerLevel = LevelValue(level);

  const CommandLineOption& special = options[OPTION_SPECIAL];
  if (special.SetFlag == 1) GlobCfg.Special = IntegerValue(special);

  // Without an argument the option switches the display link on.
  const CommandLineOption& gui = options[OPTION_GUI];
  // "-gui=0" stores 0, which QuitTessaly takes as no display. In the long form the value needs the
  // "=": in "--gui 0" the 0 is left as a word without a dash and ends the program.
  if (gui.SetFlag == 1) GlobCfg.Gui = gui.Argument.empty() ? 1 : IntegerValue(gui);

  const CommandLineOption& engine = options[OPTION_ENGINE];
  if (engine.SetFlag == 1) GlobCfg.Engine = WordValue(engine, ENGINE_WORDS);

  const CommandLineOption& moveTime = options[OPTION_MOVE_TIME];
  if (moveTime.SetFlag == 1) {
    const int value = IntegerValue(moveTime);
    if (value < 0)
      OptionValueFault("Error: Argument for option \"%s\" is out of range (must be >=0)!\n",
                       moveTime);
    GlobCfg.MoveTimeMs = value;
  }

  const CommandLineOption& hash = options[OPTION_HASH];
  if (hash.SetFlag == 1) {
    const int value = IntegerValue(hash);
    if (value < MIN_HASH_MB || value > MAX_HASH_MB)
      OptionValueFault("Error: Argument for option \"%s\" is out of range (1-4096)!\n", hash);
    GlobCfg.HashMb = value;
  }
}

// Only whole words count, so "--version=1" is passed over here. The scan does not know which words
// are arguments: for "--config --help" it still answers with help.
GnuOption FindGnuOption(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--help") return GNU_OPTION_HELP;
    if (argument == "--version") return GNU_OPTION_VERSION;
    if (argument == "--protocol") return GNU_OPTION_PROTOCOL;
  }
  return GNU_OPTION_NONE;
}

void PrintGnuHelp() {
  for (const char* line : GNU_HELP_LINES) std::printf("%s", line);
}

void PrintVersion() { std::printf("tessaly %s\n", PROGRAM_VERSION); }

void PrintCommandLineHelp(const char* /*programPath*/) {
  for (const char* line : USAGE_LINES) std::printf("%s", line);
  std::printf("\ntessaly version date: %s\n", PROGRAM_DATE);
}
