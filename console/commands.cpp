#include "console/commands.h"

#include <cstdio>
#include <cstring>

#include "base/settings.h"
#include "base/support.h"
#include "base/text.h"
#include "display_link/link.h"

char CommandList[NUM_COMMANDS][COMMAND_NAME_SIZE];

namespace {
// The names in command-number order; the number is the index. The empty
// name is the empty command, which an empty line or a lone "/" names.
const char* const COMMAND_NAMES[NUM_COMMANDS] = {
    "",        "load",  "save",        "redraw", "undo",         "back",       "forward",
    "start",   "stop",  "cont",        "new",    "boardsize",    "lifestones", "level",
    "players", "color", "randomsetup", "import", "evaluate",     "move",       "analyze",
    "status",  "help",  "quit",        "gui",    "highlighting", "about"};

// What a command works on: the game and the main loop's variables, all
// owned by the main loop.
struct CommandState {
  GameHistory& History;
  int& MoveNr;
  WeightSet& LevelWeights;
  int& GameComputerColor;
  int& SearchDepth;
  int& QuitFlag;
};

using CommandHandler = void (*)(std::string& arguments, CommandState& state);

void EmptyCommand(std::string&, CommandState&) {}

void QuitCommand(std::string&, CommandState& state) {
  if (GlobCfg.GameRunFlag == 1) {
    std::printf("A game is running! Stop it before exiting tessaly!\n");
    return;
  }
  QuitTessaly(state.QuitFlag);
}

// One handler per command number. A command without a handler yet is
// answered like analyze, so that every number the matcher can give has an
// answer.
const CommandHandler COMMAND_HANDLERS[NUM_COMMANDS] = {
    EmptyCommand, nullptr, nullptr, nullptr, nullptr, nullptr,     nullptr, nullptr, nullptr,
    nullptr,      nullptr, nullptr, nullptr, nullptr, nullptr,     nullptr, nullptr, nullptr,
    nullptr,      nullptr, nullptr, nullptr, nullptr, QuitCommand, nullptr, nullptr, nullptr};

bool EndsWord(char c) { return c == ' ' || c == '\n' || c == '\0'; }
}  // namespace

void InitCommands() {
  for (int i = 0; i < NUM_COMMANDS; ++i) {
    std::strncpy(CommandList[i], COMMAND_NAMES[i], COMMAND_NAME_SIZE - 1);
    CommandList[i][COMMAND_NAME_SIZE - 1] = '\0';
  }
}

int GetCommand(std::string& line) {
  // Step 1. The word runs from after the slashes to a space or line feed;
  // a tab is part of the word.
  size_t begin = 0;
  while (begin < line.size() && line[begin] == '/') ++begin;
  size_t end = begin;
  while (end < line.size() && !EndsWord(line[end])) ++end;
  const size_t length = end - begin;

  // Step 2. The first exact match wins; otherwise a single abbreviation.
  int command = COMMAND_UNKNOWN;
  int abbreviations = 0;
  int abbreviated = COMMAND_UNKNOWN;
  for (int i = 0; i < NUM_COMMANDS; ++i) {
    const size_t nameLength = std::strlen(CommandList[i]);
    if (length > nameLength || line.compare(begin, length, CommandList[i], length) != 0) continue;
    if (length == nameLength) {
      command = i;
      break;
    }
    ++abbreviations;
    abbreviated = i;
  }
  if (command == COMMAND_UNKNOWN && abbreviations == 1) command = abbreviated;
  if (command == COMMAND_UNKNOWN) return COMMAND_UNKNOWN;

  // Step 3. Only the argument text stays in the line.
  line.erase(0, end);
  EatLeadingAndTrailingWhitespace(line);
  return command;
}

void ExecuteCommand(int command, std::string& arguments, GameHistory& history, int& moveNr,
                    WeightSet& levelWeights, int& gameComputerColor, int& searchDepth,
                    int& quitFlag) {
  if (command == COMMAND_UNKNOWN) {
    std::printf("unknown command! (Try /help for help)\n");
    return;
  }
  if (command < 0 || command >= NUM_COMMANDS) {
    std::printf("ExecuteCommand: Illegal default case reached! (bug in calling routine)\n");
    ExitProgram(1);
  }
  const CommandHandler handler = COMMAND_HANDLERS[command];
  if (handler == nullptr) {
    std::printf("I am sorry! Not yet implemented! Please check next version.\n");
    return;
  }
  CommandState state{history, moveNr, levelWeights, gameComputerColor, searchDepth, quitFlag};
  handler(arguments, state);
}

void QuitTessaly(int& quitFlag) {
  if (GlobCfg.Gui != 0) {
    GlobCfg.Gui = 0;
    SocketSendString(GlobCfg.GuiSocket, "Q\n");
    SocketClose(GlobCfg.GuiSocket);
  }
  std::printf("See you :-)\n");
  quitFlag = 1;
}
