/*
 * Registers a listener that draws each progress report over the previous one on the terminal.
 */
#include "console/progress_line.h"

#include <unistd.h>

#include <cstdio>

#include "engine/progress.h"

namespace {
void DrawProgressLine(const ThinkingProgress& p, int finished) {
  // Buffered game output goes out first, so it cannot land behind the progress text.
  std::fflush(stdout);
  if (finished != 0) {
    // Back to the start of the line and clear it.
    std::fprintf(stderr, "\r\033[K");
    return;
  }
  std::fprintf(stderr, "\rthinking:");
  if (p.GamesPlayed >= 0) std::fprintf(stderr, " %i/%i games,", p.GamesPlayed, p.GamesTotal);
  if (p.Depth >= 0) std::fprintf(stderr, " depth %i,", p.Depth);
  // The closing erase code removes leftovers of a longer earlier line.
  std::fprintf(stderr, " %lld positions, %.1f s\033[K", p.Positions, p.Seconds);
}
}  // namespace

void InstallProgressLine() {
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO) && isatty(STDERR_FILENO))
    SetProgressListener(DrawProgressLine);
}
