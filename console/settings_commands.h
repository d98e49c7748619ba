#pragma once

#include <string>

#include "console/commands.h"

// The commands that show or change a setting; the table of commands in
// command_table.cpp names them.

void LifestonesCommand(std::string& arguments, CommandState& state);
void LevelCommand(std::string& arguments, CommandState& state);
void PlayersCommand(std::string& arguments, CommandState& state);
void ColorCommand(std::string& arguments, CommandState& state);
void RandomsetupCommand(std::string& arguments, CommandState& state);
void StatusCommand(std::string& arguments, CommandState& state);
void GuiCommand(std::string& arguments, CommandState& state);
void HighlightingCommand(std::string& arguments, CommandState& state);
