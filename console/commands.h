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
constexpr int COMMAND_QUIT = 23;
constexpr int COMMAND_UNKNOWN = 28;

// Room for a name of up to 199 characters.
constexpr int COMMAND_NAME_SIZE = 200;
extern char CommandList[NUM_COMMANDS][COMMAND_NAME_SIZE];

void InitCommands();

// The number of the command that the line's first word names, after any
// leading "/". For a command found the line is cut to its argument text,
// trimmed; for COMMAND_UNKNOWN it is left as it was.
int GetCommand(std::string& line);

// Carries out a command on the game and the main loop's variables, all of
// which it may change. Everything it says goes to standard output.
void ExecuteCommand(int command, std::string& arguments, GameHistory& history, int& moveNr,
                    WeightSet& levelWeights, int& gameComputerColor, int& searchDepth,
                    int& quitFlag);

// The farewell shared by the quit command and the end of the input: tells
// the display, if one is linked, says goodbye and sets quitFlag, so the
// main loop ends after this turn.
void QuitTessaly(int& quitFlag);
