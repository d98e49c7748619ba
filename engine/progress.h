#pragma once

#include "rules/position.h"

// A progress report for long thinking: the analysis and the self-play match
// say what they are doing, and whoever shows it (the console, when it runs
// at a terminal) installs a listener. Without a listener nothing is done
// beyond a pointer test, so piped use and the tests never see it.

struct ThinkingProgress {
  int Depth;        // depth being searched; -1 when none applies
  int GamesPlayed;  // games of a match played; -1 outside a match
  int GamesTotal;
  long long Positions;  // evaluated since the thinking began
  double Seconds;       // since the thinking began
};

// Called with finished 0 to draw the report (at most a few times a second,
// once the thinking has lasted about a second) and once with finished 1 to
// erase what was drawn.
using ProgressListener = void (*)(const ThinkingProgress& progress, int finished);
void SetProgressListener(ProgressListener listener);

void BeginThinking();
void ReportDepth(int depth);
void ReportGames(int played, int total);
void EndThinking();

// The evaluation calls ProgressTick once every PROGRESS_TICK_POSITIONS
// evaluations; a power of two, so the test is a mask.
constexpr int PROGRESS_TICK_POSITIONS = 1 << 14;
void ProgressTick();

// The search prints the board in one diagnostic (a root search that was
// cut off). Drawing boards belongs to the console, which installs its
// printer at start-up; without one the board is left out of the diagnostic.
using BoardPrinter = void (*)(const Position& p);
void SetDiagnosticBoardPrinter(BoardPrinter printer);
void PrintDiagnosticBoard(const Position& p);

// The text of those diagnostics, and of the setup heuristic's last words
// before an internal fault. The console prints it on standard output;
// without a printer it goes to standard error, which keeps a program's
// standard output (the protocol) clean.
using DiagnosticPrinter = void (*)(const char* text);
void SetDiagnosticPrinter(DiagnosticPrinter printer);
void PrintDiagnostic(const char* format, ...) __attribute__((format(printf, 1, 2)));
