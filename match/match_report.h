#pragma once

#include <cstdio>
#include <string>

#include "match/match_settings.h"
#include "match/match_tally.h"

// The three outputs of a match: the report for people on standard output,
// the JSON record for programs, and the progress line at a terminal. The
// JSON holds no timing, so that two runs of one match compare equal.

// How the match ended, beside its figures.
struct MatchEnd {
  bool Interrupted = false;  // Ctrl-C
  double Seconds = 0;        // wall time, for the report only
  double RunnerCpuSeconds = 0;
  double EngineCpuSeconds = 0;
};

void PrintReport(std::FILE* out, const MatchSettings& settings, const MatchTally& tally,
                 const MatchEnd& end);

std::string MatchJson(const MatchSettings& settings, const MatchTally& tally, const MatchEnd& end);

// Writes the JSON to path; 0, or 1 after a message on standard error.
int WriteMatchJson(const std::string& path, const std::string& json);

// One line of progress, without its line end: pairs done, score, Elo,
// LLR with its bounds, games per second and the time left.
std::string ProgressLine(const MatchSettings& settings, const MatchTally& tally, double seconds);
