#include "display/watch/protocol.h"

#include <cstring>

namespace {
constexpr int MAX_FIELDS = 5;
// Six digits hold every number the protocol uses and cannot overflow an int.
constexpr int MAX_NUMBER_DIGITS = 6;

const char* const ERROR_EMPTY = "empty line";
const char* const ERROR_NOT_TEXT = "the line holds a byte that is not printable ASCII";
const char* const ERROR_UNKNOWN = "unknown line letter";
const char* const ERROR_FIELD_COUNT = "wrong number of fields";
const char* const ERROR_NOT_NUMBER = "a field is not a decimal number";
const char* const ERROR_COORDINATE = "a coordinate lies outside the largest board";
const char* const ERROR_SAME_CELL = "the stack move does not leave its cell";
const char* const ERROR_CELL_VALUE = "the cell's height, owner or life flag is out of range";
const char* const ERROR_CELL_MIXED = "the cell's height, owner and life flag do not fit together";

int IsOnArray(int x, int y) { return x >= 0 && x < MAX_X_DIM && y >= 0 && y < MAX_Y_DIM; }

// Parses "-"? digit+ exactly filling [begin, end).
int ParseNumber(const char* begin, const char* end, int& value) {
  const char* p = begin;
  int negative = 0;
  if (p < end && *p == '-') {
    negative = 1;
    ++p;
  }
  if (p == end || end - p > MAX_NUMBER_DIGITS) return 0;
  int v = 0;
  for (; p < end; ++p) {
    if (*p < '0' || *p > '9') return 0;
    v = v * 10 + (*p - '0');
  }
  value = negative ? -v : v;
  return 1;
}

// Splits the text after the line letter into fields, each introduced by one
// blank. Returns the number of fields, MAX_FIELDS + 1 for any more; sets
// malformed when a field is not a number.
int ParseFields(const char* rest, const char* end, int* values, int& malformed) {
  malformed = 0;
  int count = 0;
  const char* p = rest;
  while (p < end) {
    if (*p != ' ') {
      malformed = 1;
      return count;
    }
    ++p;
    const char* fieldEnd = p;
    while (fieldEnd < end && *fieldEnd != ' ') ++fieldEnd;
    if (count == MAX_FIELDS) return MAX_FIELDS + 1;
    if (!ParseNumber(p, fieldEnd, values[count])) malformed = 1;
    ++count;
    p = fieldEnd;
  }
  return count;
}

DisplayCommand Bad(const char* why) {
  DisplayCommand command{};
  command.Kind = BAD_LINE;
  command.Error = why;
  return command;
}

// L and N: no move, a placement (no source) or a move between two cells.
int IsHighlightMove(const DisplayMove& m) {
  if (m.FromX == -1 && m.FromY == -1) {
    return (m.ToX == -1 && m.ToY == -1) || IsOnArray(m.ToX, m.ToY);
  }
  return IsOnArray(m.FromX, m.FromY) && IsOnArray(m.ToX, m.ToY);
}
}  // namespace

DisplayCommand ParseDisplayLine(const char* line, size_t length) {
  if (length > 0 && line[length - 1] == '\r') --length;
  if (length == 0) return Bad(ERROR_EMPTY);
  for (size_t i = 0; i < length; ++i) {
    const unsigned char ch = static_cast<unsigned char>(line[i]);
    if (ch < 0x20 || ch > 0x7e) return Bad(ERROR_NOT_TEXT);
  }
  const char* const end = line + length;

  DisplayCommand command{};
  switch (line[0]) {
    case 'C':
      command.Kind = CLEAR_BOARD;
      break;
    case 'D':
      command.Kind = END_OF_UPDATE;
      break;
    case 'Q':
      command.Kind = QUIT_GAME;
      break;
    case 'L':
      command.Kind = LAST_MOVE;
      break;
    case 'N':
      command.Kind = NEXT_MOVE;
      break;
    case 'M':
      command.Kind = STACK_MOVE;
      break;
    case 'S':
      command.Kind = SET_CELL;
      break;
    case 'T':
      command.Kind = STATUS_TEXT;
      break;
    default:
      return Bad(ERROR_UNKNOWN);
  }

  // A letter glued to more text ("Cx", "S1") is no letter of the protocol.
  if (command.Kind != STATUS_TEXT && length > 1 && line[1] != ' ') return Bad(ERROR_UNKNOWN);

  // The status text is free text up to the end of the line.
  if (command.Kind == STATUS_TEXT) {
    std::memcpy(command.Text, line + 1, length - 1);
    command.Text[length - 1] = '\0';
    return command;
  }

  int values[MAX_FIELDS] = {};
  int malformed = 0;
  const int count = ParseFields(line + 1, end, values, malformed);
  int expected = 0;
  if (command.Kind == LAST_MOVE || command.Kind == NEXT_MOVE || command.Kind == STACK_MOVE) {
    expected = 4;
  } else if (command.Kind == SET_CELL) {
    expected = 5;
  }
  if (count != expected) return Bad(ERROR_FIELD_COUNT);
  if (malformed) return Bad(ERROR_NOT_NUMBER);

  switch (command.Kind) {
    case LAST_MOVE:
    case NEXT_MOVE:
    case STACK_MOVE:
      command.Move = DisplayMove{values[0], values[1], values[2], values[3]};
      if (command.Kind != STACK_MOVE) {
        if (!IsHighlightMove(command.Move)) return Bad(ERROR_COORDINATE);
      } else {
        if (!IsOnArray(values[0], values[1]) || !IsOnArray(values[2], values[3])) {
          return Bad(ERROR_COORDINATE);
        }
        if (values[0] == values[2] && values[1] == values[3]) return Bad(ERROR_SAME_CELL);
      }
      break;
    case SET_CELL:
      command.X = values[0];
      command.Y = values[1];
      command.Height = values[2];
      command.Owner = values[3];
      command.LifeFlag = values[4];
      if (!IsOnArray(command.X, command.Y)) return Bad(ERROR_COORDINATE);
      if (command.Height < 0 || command.Height > MAX_STACK_HEIGHT || command.Owner < WHITE ||
          command.Owner > EMPTY || command.LifeFlag < 0 || command.LifeFlag > 1) {
        return Bad(ERROR_CELL_VALUE);
      }
      // An empty cell is (0, EMPTY, 0); a stack of life stones alone always
      // carries the life flag.
      if ((command.Height > 0) != (command.Owner != EMPTY) ||
          (command.Height == 0 && command.LifeFlag != 0) ||
          (command.Owner == LIFE && command.LifeFlag != 1)) {
        return Bad(ERROR_CELL_MIXED);
      }
      break;
    default:
      break;
  }
  return command;
}

void ResetLineReader(LineReader& reader) {
  reader.Length = 0;
  reader.OverlongFlag = 0;
}
