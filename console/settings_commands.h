#pragma once

#include <string>

#include "engine/weights.h"
#include "rules/game_history.h"

// What the command handlers share: the state a command works on, the
// reading of numeric arguments and the usage message, and the settings
// commands, which live in settings_commands.cpp.

// The game and the main loop's variables, all owned by the main loop.
struct CommandState {
  GameHistory& History;
  int& MoveNr;
  WeightSet& LevelWeights;
  int& GameComputerColor;
  int& SearchDepth;
  int& QuitFlag;
};

using CommandHandler = void (*)(std::string& arguments, CommandState& state);

// The integer at the start of the argument, in automatic base; false when
// the argument does not begin with one.
bool ReadNumber(const std::string& arguments, int& value);

// value kept within low and high.
int Clamp(int value, int low, int high);

// "Error in Command!" and the command's usage line, which names it by its
// full name.
void PrintUsage(int command);

void LifestonesCommand(std::string& arguments, CommandState& state);
void LevelCommand(std::string& arguments, CommandState& state);
void PlayersCommand(std::string& arguments, CommandState& state);
void ColorCommand(std::string& arguments, CommandState& state);
void RandomsetupCommand(std::string& arguments, CommandState& state);
void StatusCommand(std::string& arguments, CommandState& state);
void GuiCommand(std::string& arguments, CommandState& state);
void HighlightingCommand(std::string& arguments, CommandState& state);
