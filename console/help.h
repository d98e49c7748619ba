#pragma once

#include <string>

// The interactive help: the general text with the command list, or the help
// of the one command the argument names (abbreviations allowed).
void PrintHelp(std::string& argument);
