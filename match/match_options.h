#pragma once

#include <string>
#include <vector>

#include "match/match_settings.h"

// The command line of tessaly-match. The default engine program is the
// tessaly that lies beside tessaly-match, given here as defaultProgram.
// Returns 0 with the settings filled in, 1 with the fault in error, or 2
// when the help was asked for.
int ParseMatchOptions(const std::vector<std::string>& args, const std::string& defaultProgram,
                      MatchSettings& settings, std::string& error);

// The usage text, ending with a line end.
extern const char* const MATCH_USAGE;
