#include "console/settings_commands.h"

#include <cstdio>

#include "base/settings.h"
#include "config/level_setting.h"
#include "console/commands.h"
#include "display_link/link.h"
#include "rules/position.h"

namespace {
// The value in GlobCfg.ComputerColor that draws the computer's side anew
// for every new game.
constexpr int RANDOM_COLOR = 2;

// The common shape of the four on/off switches: an empty argument reports,
// a number is clamped to 0 and 1, anything else gets the usage message.
// Returns 1 with the new value in value, 0 when the command is done.
int ReadSwitch(const std::string& arguments, int command, int current, const char* on,
               const char* off, int& value) {
  if (arguments.empty()) {
    std::printf("%s", current != 0 ? on : off);
    return 0;
  }
  if (!ReadNumber(arguments, value)) {
    PrintUsage(command);
    return 0;
  }
  value = Clamp(value, 0, 1);
  return 1;
}
}  // namespace

void LifestonesCommand(std::string& arguments, CommandState&) {
  if (arguments.empty()) {
    std::printf("Number of Kolvar Stones is %i\n", GlobCfg.NumLifeStones);
    return;
  }
  int n = 0;
  if (!ReadNumber(arguments, n)) {
    // Said, like every other bad argument, rather than passed over.
    PrintUsage(COMMAND_LIFESTONES);
    std::printf("number >= 1\n");
    return;
  }
  GlobCfg.NumLifeStones = n < 1 ? 1 : n;
  std::printf("Number of Kolvar-stones set to %i\n", GlobCfg.NumLifeStones);
  std::printf("The new value will be used, when a new game is started.\n");
}

void LevelCommand(std::string& arguments, CommandState& state) {
  if (arguments.empty()) {
    std::printf("Current Level is %i.\n", GlobCfg.ComputerLevel);
    return;
  }
  // A number too large for the level is refused like a word; below the
  // range the command takes the lowest level, and says which.
  int n = 0;
  const LevelReading got = ReadLevel(arguments.c_str(), n);
  if (got == LEVEL_NOT_A_NUMBER) {
    PrintUsage(COMMAND_LEVEL);
    std::printf("level >= 0\n");
    return;
  }
  if (got == LEVEL_BELOW_RANGE) n = MIN_COMPUTER_LEVEL;
  SetLevel(n, state.LevelWeights);
  GlobCfg.ComputerLevel = n;
  std::printf("The KI-playing level have been changed to %i.\n", n);
  // The next computer move starts its depth loop afresh at the new budget.
  state.SearchDepth = 0;
}

void PlayersCommand(std::string& arguments, CommandState&) {
  if (arguments.empty()) {
    std::printf("Number of human players is %i.\n", GlobCfg.NumHumanPlayers);
    return;
  }
  int n = 0;
  if (!ReadNumber(arguments, n)) {
    PrintUsage(COMMAND_PLAYERS);
    return;
  }
  GlobCfg.NumHumanPlayers = Clamp(n, 0, 2);
  std::printf("The number of human players have been changed to %i.\n", GlobCfg.NumHumanPlayers);
}

void ColorCommand(std::string& arguments, CommandState& state) {
  if (arguments.empty()) {
    switch (GlobCfg.NumHumanPlayers) {
      case 0:
        std::printf("The Computer is playing both colors.\n");
        break;
      case 1:
        std::printf(state.GameComputerColor == WHITE ? "You are playing the BLACK stones\n"
                                                     : "You are playing the WHITE stones\n");
        break;
      case 2:
        std::printf("You are playing both colors,\n");
        break;
      default:
        std::printf("Error: Illegal Default case reached! (ExecuteCommand, case COLORS)\n");
        break;
    }
    return;
  }
  // The computer takes the other side at once, also in a running game.
  switch (arguments[0]) {
    case 'w':
    case 'W':
      GlobCfg.ComputerColor = state.GameComputerColor = BLACK;
      std::printf("Your playing color was set to WHITE.\n");
      break;
    case 'b':
    case 'B':
      GlobCfg.ComputerColor = state.GameComputerColor = WHITE;
      std::printf("Your playing color was set to BLACK.\n");
      break;
    case 'r':
    case 'R':
      // The side of the current game stays until the next new game.
      GlobCfg.ComputerColor = RANDOM_COLOR;
      std::printf("Your playing color will be determined randomly in the next game.\n");
      break;
    default:
      PrintUsage(COMMAND_COLOR);
      break;
  }
}

void RandomsetupCommand(std::string& arguments, CommandState&) {
  int value = 0;
  if (ReadSwitch(arguments, COMMAND_RANDOMSETUP, GlobCfg.SetupMode,
                 "Random setup mode is enabled\n", "Random setup mode is disabled\n", value) == 0)
    return;
  GlobCfg.SetupMode = value;
  std::printf(value == 1 ? "Random setup mode was switched on for the next games.\n"
                         : "Random setup mode was switched off for the next games.\n");
}

void StatusCommand(std::string& arguments, CommandState&) {
  int value = 0;
  if (ReadSwitch(arguments, COMMAND_STATUS, GlobCfg.PrintStatusFlag, "Status display is enabled.\n",
                 "Status display is disabled.\n", value) == 0)
    return;
  GlobCfg.PrintStatusFlag = value;
  std::printf(value == 1 ? "Status display ENABLED\n" : "Status display DISABLED\n");
}

void GuiCommand(std::string& arguments, CommandState&) {
  int value = 0;
  if (ReadSwitch(arguments, COMMAND_GUI, GlobCfg.Gui, "GUI usage is enabled.\n",
                 "GUI usage is disabled.\n", value) == 0)
    return;
  if (value == 1) {
    if (GlobCfg.Gui != 0) {
      std::printf("GUI usage is already enabled!\n");
      return;
    }
    GlobCfg.Gui = 1;
    std::printf("trying to enable GUI...\n");
    // The main loop sends the position at the end of this turn.
    ConnectDisplay();
    return;
  }
  if (GlobCfg.Gui == 0) {
    std::printf("GUI usage is already disabled!\n");
    return;
  }
  DisconnectDisplay();
  std::printf("GUI usage was disabled!\n");
}

void HighlightingCommand(std::string& arguments, CommandState&) {
  int value = 0;
  if (ReadSwitch(arguments, COMMAND_HIGHLIGHTING, GlobCfg.GuiHighlighting,
                 "Move highlighting in GUI is enabled.\n",
                 "Move highlighting in GUI is disabled.\n", value) == 0)
    return;
  GlobCfg.GuiHighlighting = value;
  std::printf(value == 1 ? "Move highlighting in GUI ENABLED\n"
                         : "Move highlighting in GUI DISABLED\n");
}
