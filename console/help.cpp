#include "console/help.h"

#include <cstdio>

#include "console/commands.h"

namespace {
// The command list of the general help has this many names a line.
constexpr int COMMANDS_PER_LINE = 7;

// How a help line is filled in before it is printed.
enum HelpFill {
  FILL_NONE,       // printed as it stands
  FILL_NAME,       // "%s" is the command's full name
  FILL_GAME_FILE,  // "%s%s" is the default game file and its extension
};

struct HelpLine {
  HelpFill Fill;
  const char* Text;
};

// The longest help, evaluate's, has nine lines.
constexpr int MAX_HELP_LINES = 9;

// One entry per command number; an entry ends at its first null text.
// Entry 0 is unused: the empty argument gets the general help instead.
const HelpLine HELP_TEXTS[NUM_COMMANDS][MAX_HELP_LINES] = {
    {},
    // load
    {{FILL_NAME, "usage: /%s [filename]\n"},
     {FILL_NONE, "This command loads a previously saved game for analyzing, continuing, etc.\n"},
     {FILL_GAME_FILE, "If no filename is specified, the default filename: %s%s will\n"},
     {FILL_NONE, "be used.\n"}},
    // save
    {{FILL_NAME, "usage: /%s [filename]\n"},
     {FILL_NONE, "This command saves a finished or unfinished game on disk\n"},
     {FILL_GAME_FILE, "If no filename is specified, the default filename: %s%s will\n"},
     {FILL_NONE, "be used.\n"}},
    // redraw
    {{FILL_NAME, "usage: /%s\n"},
     {FILL_NONE, "This command displays the current game situation on the screen.\n"}},
    // undo
    {{FILL_NAME, "usage: /%s\n"},
     {FILL_NONE, "This command goes back 2 half-moves in the current game.\n"}},
    // back
    {{FILL_NAME, "usage: /%s [n]\n"},
     {FILL_NONE, "This command goes back 'n' half-moves and stops (see /stop) the current\n"},
     {FILL_NONE, "game. If 'n' is not specified it defaults to 1\n"}},
    // forward
    {{FILL_NAME, "usage: /%s [n]\n"},
     {FILL_NONE, "This command goes forward 'n' half-moves and stops (see /stop) the current\n"},
     {FILL_NONE, "game. If 'n' is not specified it defaults to 1\n"}},
    // start
    {{FILL_NAME, "usage: /%s\n"},
     {FILL_NONE, "This command starts a stopped game. This means that Tessaly will automaticly\n"},
     {FILL_NONE, "do moves, if it is his turn and all inputs are interpreted as player moves,\n"},
     {FILL_NONE, "unless they start with a '/'\n"}},
    // stop
    {{FILL_NAME, "usage: /%s\n"},
     {FILL_NONE, "This command stops a started game. This means that Tessaly will do no moves,\n"},
     {FILL_NONE, "if it is his turn and all inputs are interpreted as commands.\n"}},
    // cont
    {{FILL_NAME, "usage: /%s\n"},
     {FILL_NONE, "This command goes forward to the last position of the game and starts\n"},
     {FILL_NONE, "it (see /start).\n"}},
    // new
    {{FILL_NAME, "usage: /%s\n"},
     {FILL_NONE, "This command creates a new game with the current game parameters and starts\n"},
     {FILL_NONE, "it. The current game is lost, unless saved before.\n"}},
    // boardsize
    {{FILL_NAME, "usage: /%s x y\n"},
     {FILL_NONE, "This command changes the size of the board to a width of x and a height of y.\n"},
     {FILL_NONE, "A new game with the new boardsize will be automaticly created and started.\n"},
     {FILL_NONE, "The current game is lost, unless saved before.\n"}},
    // lifestones
    {{FILL_NAME, "usage: /%s [n]\n"},
     {FILL_NONE,
      "This command sets the number of (red) kolvar stones to 'n'. The change will take\n"},
     {FILL_NONE,
      "effect in the next started game. If 'n' is not specified the current number of\n"},
     {FILL_NONE, "kolvar stones will be displayed.\n"}},
    // level
    {{FILL_NAME, "usage: /%s [n]\n"},
     {FILL_NONE,
      "This command sets the playing strength of tessaly to 'n'. The change will take\n"},
     {FILL_NONE, "effect immediately. If 'n' is not specified the current level will be\n"},
     {FILL_NONE, "displayed.\n"}},
    // players
    {{FILL_NAME, "usage: /%s [0, 1, 2]\n"},
     {FILL_NONE, "This command sets the number of human players to 'n'. The change will take\n"},
     {FILL_NONE, "effect immediately. If there is no value specified the current number of\n"},
     {FILL_NONE, "players will be displayed.\n"}},
    // color
    {{FILL_NAME, "usage: /%s [w, b, r]\n"},
     {FILL_NONE, "This command sets your color, when playing against Tessaly. The change will\n"},
     {FILL_NONE, "take effect immediately. If there is no value specified your current playing\n"},
     {FILL_NONE, "color will be displayed. Use 'r' (random) as parameter to let randomly\n"},
     {FILL_NONE, "determine colors, when a new game is started.\n"}},
    // randomsetup: its text really ends with a second, shorter usage line.
    {{FILL_NAME, "usage: /%s [0, 1]\n"},
     {FILL_NONE, "This command sets or unsets the random setup mode in tessaly. The change will\n"},
     {FILL_NONE, "take effect, when a new game is started. If there is no value specified the\n"},
     {FILL_NONE, "current setting will be displayed.\n"},
     {FILL_NAME, "usage: /%s\n"}},
    // import
    {{FILL_NAME, "usage: /%s filename\n"},
     {FILL_NONE, "This command imports a game from a log file from the Tavernol into\n"},
     {FILL_NONE, "tessaly. After successful importing, it can be saved, analyzed, replayed\n"},
     {FILL_NONE, "etc.\n"}},
    // evaluate: the usage line lacks its closing bracket, as users know it.
    {{FILL_NAME, "usage: /%s [<level>, d<depth>\n"},
     {FILL_NONE,
      "This command evaluates the current position and displays the value and the best\n"},
     {FILL_NONE, "move found for the current player. You can specify a <level> or a <depth>\n"},
     {FILL_NONE, "value. With a <level> value the specified playing strength will be used for\n"},
     {FILL_NONE, "the evaluation. With a <depth> value you can specify a fixed number of half\n"},
     {FILL_NONE, "moves, which will be used to search the game tree. But be careful with\n"},
     {FILL_NONE, "the <depth> value, because a too big value can lead to a very large response\n"},
     {FILL_NONE,
      "time. If no value is specified to this command, the current level (see /level)\n"},
     {FILL_NONE, "will be used for evaluation.\n"}},
    // move
    {{FILL_NAME, "usage: /%s <move>\n"},
     {FILL_NONE, "This command does the move <move> in the current position. If you are not in\n"},
     {FILL_NONE, "the last position of the current game (e.g. you went back with /back), the\n"},
     {FILL_NONE, "previously made move in this position will be overwritten, and all subsequent\n"},
     {FILL_NONE, "moves will be lost.\n"}},
    // analyze
    {{FILL_NAME, "usage: /%s\n"},
     {FILL_NONE, "This command is currently not implemented!\n"},
     {FILL_NONE, "Try again at next version.\n"}},
    // status
    {{FILL_NAME, "usage: /%s [0,1]\n"},
     {FILL_NONE, "This command enables or disables a line with some status information, which\n"},
     {FILL_NONE, "will be printed after each computer move.\n"}},
    // help
    {{FILL_NAME, "usage: /%s [<command>]\n"},
     {FILL_NONE, "This command prints out a help text for <command>. If <command> is not\n"},
     {FILL_NONE, "specified some common help and a command list will be displayed.\n"}},
    // quit
    {{FILL_NONE, "I am sorry. For this command no specific help is available!\n"}},
    // gui
    {{FILL_NAME, "usage: /%s [0,1]\n"},
     {FILL_NONE, "This command enables or disables the connection to an external GUI, which\n"},
     {FILL_NONE, "have to be started before trying this command.\n"}},
    // highlighting
    {{FILL_NAME, "usage: /%s [0,1]\n"},
     {FILL_NONE, "This command enables or disables the highlighting of the previous\n"},
     {FILL_NONE, "and next move, when an external GUI is used.\n"}},
    // about
    {{FILL_NAME, "usage: /%s\n"},
     {FILL_NONE, "This command displays some information about Tessaly.\n"}},
};

const char* const GENERAL_HELP[] = {
    "1.) In 'game stopped' mode, you do not need to type the '/' char in commands.\n",
    "2.) You may abbreviate a command, as long as it can be uniquely determined.\n",
    "3.) Type /help <command> to get a specific help for a command.\n",
    "4.) The following commands are known by tessaly:\n"};

void PrintGeneralHelp() {
  for (const char* line : GENERAL_HELP) std::fputs(line, stdout);
  for (int i = 1; i < NUM_COMMANDS; ++i)
    std::printf("/%s,%s", CommandList[i], i % COMMANDS_PER_LINE == 0 ? "\n" : " ");
  std::printf("\n\n");
}

void PrintCommandHelp(int command) {
  std::printf("command: /%s\n", CommandList[command]);
  for (const HelpLine& line : HELP_TEXTS[command]) {
    if (line.Text == nullptr) break;
    switch (line.Fill) {
      case FILL_NONE:
        std::fputs(line.Text, stdout);
        break;
      case FILL_NAME:
        std::printf(line.Text, CommandList[command]);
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
  } else if (command > COMMAND_EMPTY && command < NUM_COMMANDS) {
    PrintCommandHelp(command);
  } else {
    std::printf("\"%s\" is not a valid command! Try /help\n", typed.c_str());
  }
}
