/*
 * Formats each message into a fixed buffer and writes it to standard error, alone or followed by a
 * quoted, filtered excerpt of an input line. Both public functions only format; WriteLog does the
 * output and keeps no state between calls.
 */
#include "display/log.h"

#include <cstdarg>
#include <cstdio>

namespace {
// Enough of a bad line to recognise it.
constexpr size_t MAX_QUOTED = 60;
constexpr size_t MAX_LOG_LINE = 512;

void WriteLog(const char* message, const char* line, size_t length) {
  // Room for 60 characters, three dots and the closing zero.
  char quoted[MAX_QUOTED + 4];
  size_t n = 0;
  if (line) {
    for (size_t i = 0; i < length && n < MAX_QUOTED; ++i) {
      const unsigned char ch = static_cast<unsigned char>(line[i]);
      quoted[n++] = (ch >= 0x20 && ch <= 0x7e) ? static_cast<char>(ch) : '?';
    }
    // A line of exactly 60 characters is shown whole; one of 61 loses its last and gains the dots.
    if (length > MAX_QUOTED) {
      for (int i = 0; i < 3; ++i) quoted[n++] = '.';
    }
  }
  quoted[n] = '\0';
  std::fflush(stdout);
  if (line) {
    std::fprintf(stderr, "tessaly-display: %s: \"%s\"\n", message, quoted);
  } else {
    std::fprintf(stderr, "tessaly-display: %s\n", message);
  }
}
}  // namespace

void LogMessage(const char* format, ...) {
  char message[MAX_LOG_LINE];
  va_list args;
  va_start(args, format);
  // Cuts a message after 511 characters and still ends it with a zero.
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  WriteLog(message, nullptr, 0);
}

void LogLine(const char* line, size_t length, const char* format, ...) {
  char message[MAX_LOG_LINE];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  WriteLog(message, line, length);
}
