/*
 * Limits how often long thinking reports its progress, and passes diagnostic text and boards to
 * installed printers. BeginThinking starts the clock and sets Thinking, which the reporting calls
 * test before they update the shared Progress and let MaybeDraw decide whether to call the
 * listener. EndThinking closes the run.
 */
#include "engine/progress.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>

#include "engine/time_limit.h"

namespace {
using Clock = std::chrono::steady_clock;

// The report is drawn only after this long, and then no more often than
// every REDRAW_SECONDS, so short searches never show it.
constexpr double FIRST_DRAW_SECONDS = 1.0;
constexpr double REDRAW_SECONDS = 0.2;

ProgressListener Listener = nullptr;
int Thinking = 0;
int Drawn = 0;
Clock::time_point Start;
double LastDraw = 0.0;
ThinkingProgress Progress{-1, -1, 0, 0, 0.0};

void MaybeDraw() {
  Progress.Seconds = std::chrono::duration<double>(Clock::now() - Start).count();
  if (Progress.Seconds < FIRST_DRAW_SECONDS) return;
  // Drawn lets the first report through whatever LastDraw holds from an earlier run. After a draw
  // at 1.0 s, a call at 1.1 s is skipped and one at 1.3 s draws.
  if (Drawn != 0 && Progress.Seconds - LastDraw < REDRAW_SECONDS) return;
  Listener(Progress, 0);
  Drawn = 1;
  LastDraw = Progress.Seconds;
}
}  // namespace

// MaybeDraw and EndThinking call the listener without a null test, so it must stay installed until
// the thinking ends.
void SetProgressListener(ProgressListener listener) { Listener = listener; }

void BeginThinking() {
  if (Listener == nullptr) return;
  Thinking = 1;
  Drawn = 0;
  Start = Clock::now();
  Progress = ThinkingProgress{-1, -1, 0, 0, 0.0};
}

void ReportDepth(int depth) {
  if (Thinking == 0) return;
  Progress.Depth = depth;
  MaybeDraw();
}

void ReportGames(int played, int total) {
  if (Thinking == 0) return;
  Progress.GamesPlayed = played;
  Progress.GamesTotal = total;
  MaybeDraw();
}

void EndThinking() {
  if (Thinking == 0) return;
  Thinking = 0;
  if (Drawn != 0) Listener(Progress, 1);
}

void ProgressTick() {
  // Comes before the Thinking test, so a time limit also works without a listener.
  if (SearchDeadlineArmed != 0) CheckSearchDeadline();
  if (Thinking == 0) return;
  // Counts whole ticks only: three ticks give 49152 positions.
  Progress.Positions += PROGRESS_TICK_POSITIONS;
  MaybeDraw();
}

namespace {
BoardPrinter DiagnosticBoardPrinter = nullptr;
}  // namespace

void SetDiagnosticBoardPrinter(BoardPrinter printer) { DiagnosticBoardPrinter = printer; }

void PrintDiagnosticBoard(const Position& p) {
  if (DiagnosticBoardPrinter != nullptr) DiagnosticBoardPrinter(p);
}

namespace {
DiagnosticPrinter TextPrinter = nullptr;
// Room for the longest diagnostic, four numbers of any size.
constexpr int DIAGNOSTIC_SIZE = 256;
}  // namespace

void SetDiagnosticPrinter(DiagnosticPrinter printer) { TextPrinter = printer; }

void PrintDiagnostic(const char* format, ...) {
  char text[DIAGNOSTIC_SIZE];
  va_list arguments;
  va_start(arguments, format);
  // Longer text is cut to 255 characters and the terminating zero.
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  if (TextPrinter != nullptr)
    TextPrinter(text);
  else
    std::fputs(text, stderr);
}
