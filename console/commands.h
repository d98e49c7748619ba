#pragma once

#include <string>

#include "engine/weights.h"
#include "rules/game_history.h"

// The command interpreter: a line that is not a move names a command by its
// first word, abbreviations allowed, and the rest of the line is its
// argument text.

// Command numbers are the indices of CommandList; COMMAND_UNKNOWN stands for
// a word that is unknown or ambiguous. No command has the number 27.
constexpr int NUM_COMMANDS = 27;
constexpr int COMMAND_EMPTY = 0;
constexpr int COMMAND_LOAD = 1;
constexpr int COMMAND_SAVE = 2;
constexpr int COMMAND_REDRAW = 3;
constexpr int COMMAND_UNDO = 4;
constexpr int COMMAND_BACK = 5;
constexpr int COMMAND_FORWARD = 6;
constexpr int COMMAND_START = 7;
constexpr int COMMAND_STOP = 8;
constexpr int COMMAND_CONT = 9;
constexpr int COMMAND_NEW = 10;
constexpr int COMMAND_BOARDSIZE = 11;
constexpr int COMMAND_LIFESTONES = 12;
constexpr int COMMAND_LEVEL = 13;
constexpr int COMMAND_PLAYERS = 14;
constexpr int COMMAND_COLOR = 15;
constexpr int COMMAND_RANDOMSETUP = 16;
constexpr int COMMAND_IMPORT = 17;
constexpr int COMMAND_EVALUATE = 18;
constexpr int COMMAND_MOVE = 19;
constexpr int COMMAND_ANALYZE = 20;
constexpr int COMMAND_STATUS = 21;
constexpr int COMMAND_HELP = 22;
constexpr int COMMAND_QUIT = 23;
constexpr int COMMAND_GUI = 24;
constexpr int COMMAND_HIGHLIGHTING = 25;
constexpr int COMMAND_ABOUT = 26;
constexpr int COMMAND_UNKNOWN = 28;
// Commands added since: numbered on from 29, matched only by a word that
// names none of the commands above, so that every word that named a
// command still names the same one ("m" is still move).
constexpr int FIRST_ADDED_COMMAND = 29;
constexpr int COMMAND_MOVES = 29;
constexpr int NUM_ADDED_COMMANDS = 1;

// The game file that load and save use when no name is given, and the
// extension every game file name gets.
constexpr const char* DEFAULT_GAME_NAME = "quicksave";
constexpr const char* GAME_EXTENSION = ".klg";

// The game and the main loop's variables. The main loop owns one for the
// whole run and hands it to every command, which may change all of it.
struct CommandState {
  GameHistory& History;
  WeightSet& LevelWeights;
  int MoveNr = 0;
  int GameComputerColor = 0;
  int SearchDepth = 0;
  int QuitFlag = 0;
};

using CommandHandler = void (*)(std::string& arguments, CommandState& state);

// How a line of a command's help is filled in before it is printed.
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

// One command: its number (its index in CommandList), the name it is typed
// by, what carries it out, what follows "usage: /<name> " when it refuses
// its argument (null for a command that never does), and its help, which
// ends at its first null text.
struct Command {
  int Number;
  const char* Name;
  CommandHandler Handler;
  const char* Usage;
  HelpLine Help[MAX_HELP_LINES];
};

// Every command in number order. The empty name is the empty command, which
// an empty line or a lone "/" names; its help is the general help instead.
// Both tables are defined in command_table.cpp, the one file that sees
// every handler's header.
extern const Command CommandList[NUM_COMMANDS];
// The added commands in number order, from FIRST_ADDED_COMMAND.
extern const Command AddedCommandList[NUM_ADDED_COMMANDS];

// The entry of a command number of either table; null for any other number.
const Command* FindCommand(int command);

// Checks at start-up that every entry of CommandList stands at its number.
void InitCommands();

// 1 when entry moveNr + 1 of the history can be written; otherwise 0 after
// saying that the move was not executed. Every half-move, the player's, the
// computer's or the move command's, asks this first.
int HistoryHasRoom(int moveNr);

// A blank line, then the board of p: how commands and the main loop show a
// position.
void ShowPosition(const Position& p);

// The number of the command that the line's first word names, after any
// leading "/". For a command found the line is cut to its argument text,
// trimmed; for COMMAND_UNKNOWN it is left as it was.
int GetCommand(std::string& line);

// Carries out a command on the game and the main loop's variables, all of
// which it may change. Everything it says goes to standard output.
void ExecuteCommand(int command, std::string& arguments, CommandState& state);

// The integer at the start of the argument, in automatic base; false when
// the argument does not begin with one.
bool ReadNumber(const std::string& arguments, int& value);

// value kept within low and high.
int Clamp(int value, int low, int high);

// "Error in Command!" and the command's usage line, which names it by its
// full name.
void PrintUsage(int command);

// The farewell shared by the quit command and the end of the input: tells
// the display, if one is linked, says goodbye and sets quitFlag, so the
// main loop ends after this turn.
void QuitTessaly(int& quitFlag);

// The position undo returns to from moveNr, or -1 when fewer than two
// half-moves lie behind it. Two half-moves back, and one more where that
// would cross the end of the setup phase on a board with an odd number of
// spaces: there White places the last stone and also moves first, so two
// steps alone would hand the turn to the other side.
int UndoMoveNr(const GameHistory& history, int moveNr);

// The commands of the game itself, carried out in commands.cpp.
void EmptyCommand(std::string& arguments, CommandState& state);
void LoadCommand(std::string& arguments, CommandState& state);
void SaveCommand(std::string& arguments, CommandState& state);
void RedrawCommand(std::string& arguments, CommandState& state);
void UndoCommand(std::string& arguments, CommandState& state);
void BackCommand(std::string& arguments, CommandState& state);
void ForwardCommand(std::string& arguments, CommandState& state);
void StartCommand(std::string& arguments, CommandState& state);
void StopCommand(std::string& arguments, CommandState& state);
void ContCommand(std::string& arguments, CommandState& state);
void NewCommand(std::string& arguments, CommandState& state);
void BoardsizeCommand(std::string& arguments, CommandState& state);
void ImportCommand(std::string& arguments, CommandState& state);
void EvaluateCommand(std::string& arguments, CommandState& state);
void MoveCommand(std::string& arguments, CommandState& state);
void QuitCommand(std::string& arguments, CommandState& state);
void AboutCommand(std::string& arguments, CommandState& state);

// moveNr moved by steps (negative steps go back), kept within 0 and
// maxMoveNr. The steps are wide, so that a typed count of any int, negated
// or not, cannot overflow the sum.
int StepMoveNr(int moveNr, long long steps, int maxMoveNr);
