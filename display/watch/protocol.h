#pragma once

#include <cstddef>

#include "rules/position.h"

// The display's side of the line protocol the game sends after every turn.
// Each line becomes one DisplayCommand; lines that break the format become a
// BAD_LINE command carrying the reason, which the caller logs and drops.

// Longest line the display accepts, line feed not counted. The longest line
// the game sends is a status line of some 50 characters.
constexpr int MAX_DISPLAY_LINE = 200;

// Room for a status text: everything after the T of a line.
constexpr int MAX_STATUS_TEXT = MAX_DISPLAY_LINE;

// No stack can hold more stones than the largest board has cells.
constexpr int MAX_STACK_HEIGHT = MAX_X_DIM * MAX_Y_DIM;

enum DisplayCommandKind {
  BAD_LINE,
  CLEAR_BOARD,    // C
  LAST_MOVE,      // L
  NEXT_MOVE,      // N
  STACK_MOVE,     // M
  SET_CELL,       // S
  STATUS_TEXT,    // T
  END_OF_UPDATE,  // D
  QUIT_GAME,      // Q
};

// A move to highlight, in array coordinates. A placement has no source
// (FromX = FromY = -1); "no move" has all four at -1.
struct DisplayMove {
  int FromX, FromY, ToX, ToY;
};

struct DisplayCommand {
  DisplayCommandKind Kind;
  DisplayMove Move;  // L, N and M
  int X, Y;          // S
  int Height, Owner, LifeFlag;
  char Text[MAX_STATUS_TEXT + 1];  // T: the status text; BAD_LINE: unused
  const char* Error;               // BAD_LINE: why the line was refused
};

// Reads one line without its line feed (a trailing carriage return is
// tolerated). Never fails: a bad line gives a BAD_LINE command.
DisplayCommand ParseDisplayLine(const char* line, size_t length);

// Cuts a byte stream into lines of at most MAX_DISPLAY_LINE characters.
// Feed it the bytes as they arrive; it calls back once per line. A line that
// grows too long is reported once and skipped up to its line feed.
struct LineReader {
  char Buffer[MAX_DISPLAY_LINE + 1];
  size_t Length;
  int OverlongFlag;  // inside a line that was too long
};

void ResetLineReader(LineReader& reader);

// Calls onLine(line, length) for each complete line, the line zero-ended,
// and onOverlong() for each line that exceeded the cap.
template <typename OnLine, typename OnOverlong>
void FeedLineReader(LineReader& reader, const char* data, size_t size, OnLine onLine,
                    OnOverlong onOverlong) {
  for (size_t i = 0; i < size; ++i) {
    const char ch = data[i];
    if (ch == '\n') {
      if (!reader.OverlongFlag) {
        reader.Buffer[reader.Length] = '\0';
        onLine(reader.Buffer, reader.Length);
      }
      reader.Length = 0;
      reader.OverlongFlag = 0;
    } else if (!reader.OverlongFlag) {
      if (reader.Length == static_cast<size_t>(MAX_DISPLAY_LINE)) {
        reader.OverlongFlag = 1;
        reader.Length = 0;
        onOverlong();
      } else {
        reader.Buffer[reader.Length++] = ch;
      }
    }
  }
}

// Bytes of an unfinished line, as when the connection drops mid-line.
inline size_t PendingLineBytes(const LineReader& reader) {
  return reader.OverlongFlag ? 0 : reader.Length;
}
