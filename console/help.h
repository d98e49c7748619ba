#pragma once

#include <string>

#include "console/commands.h"

// The interactive help: the general text with the command list, or the help
// of the one command the argument names (abbreviations allowed).
void PrintHelp(std::string& argument);

// The help command: PrintHelp on its argument.
void HelpCommand(std::string& arguments, CommandState& state);
