#pragma once

#include <string>

#include "console/commands.h"

// The commands that study the game without changing it: the legal moves of
// a position, and the analysis of the whole game. The table of commands in
// command_table.cpp names them.

void MovesCommand(std::string& arguments, CommandState& state);
void AnalyzeCommand(std::string& arguments, CommandState& state);
