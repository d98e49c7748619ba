#include "console/help.h"

#include <cstdio>

void PrintHelp(std::string&) { std::printf("I am sorry! Not yet implemented! Please check next version.\n"); }
