#include "console/help.h"

#include <cstdio>

#include "console/commands.h"
#include "console/terminal_notes.h"

namespace {
// The command list of the general help has this many names a line.
constexpr int COMMANDS_PER_LINE = 7;

const char* const GENERAL_HELP[] = {
    "1.) In 'game stopped' mode, you do not need to type the '/' char in commands.\n",
    "2.) You may abbreviate a command, as long as it can be uniquely determined.\n",
    "3.) Type /help <command> to get a specific help for a command.\n",
    "4.) The following commands are known by tessaly:\n"};

void PrintGeneralHelp() {
  for (const char* line : GENERAL_HELP) std::fputs(line, stdout);
  for (int i = 1; i < NUM_COMMANDS; ++i)
    std::printf("/%s,%s", CommandList[i].Name, i % COMMANDS_PER_LINE == 0 ? "\n" : " ");
  std::printf("\n\n");
  // Output read by programs keeps the list it always had.
  if (!OutputIsTerminal()) return;
  std::printf("5.) Commands added in this version:\n");
  for (const Command& added : AddedCommandList) std::printf("/%s, ", added.Name);
  std::printf("\n\n");
}

void PrintCommandHelp(const Command& command) {
  std::printf("command: /%s\n", command.Name);
  for (const HelpLine& line : command.Help) {
    if (line.Text == nullptr) break;
    switch (line.Fill) {
      case FILL_NONE:
        std::fputs(line.Text, stdout);
        break;
      case FILL_NAME:
        std::printf(line.Text, command.Name);
        break;
      case FILL_GAME_FILE:
        std::printf(line.Text, DEFAULT_GAME_NAME, GAME_EXTENSION);
        break;
    }
  }
}
}  // namespace

void PrintHelp(std::string& argument) {
  // GetCommand cuts the text down to its argument; the refusal names the
  // word as it was typed.
  const std::string typed = argument;
  const int command = GetCommand(argument);
  if (command == COMMAND_EMPTY) {
    PrintGeneralHelp();
  } else if (command != COMMAND_UNKNOWN && FindCommand(command) != nullptr) {
    PrintCommandHelp(*FindCommand(command));
  } else {
    std::printf("\"%s\" is not a valid command! Try /help\n", typed.c_str());
  }
}

void HelpCommand(std::string& arguments, CommandState&) { PrintHelp(arguments); }
