/*
 * Converts squares and moves to text and typed text back to moves. GetPlayerMove walks the text
 * once with an index, reads each square through ReadColumn and ReadRow, and lets DirectionBetween
 * reduce the two squares to a direction and a distance. The readers return 0 or else 1 with the
 * fault filled in, so the first failure can be passed straight up. Reading uses only the
 * dimensions of the board; stones, owners and heights are left to MoveIsOk.
 */
#include "rules/notation.h"

#include <cstdio>
#include <cstdlib>

#include "base/support.h"

namespace {
bool AtEnd(const std::string& text, size_t i) {
  return i >= text.size() || text[i] == '\0' || text[i] == '\n';
}

int Refuse(MoveFault& fault, MoveFaultCode code, const std::string& text, size_t i,
           const char* what, char last) {
  fault.Code = code;
  // text[i] exists here, because both readers test AtEnd before they refuse a character.
  fault.Read = text[i];
  fault.What = what;
  fault.Last = last;
  return 1;
}

int Incomplete(MoveFault& fault) {
  fault.Code = MOVE_FAULT_INCOMPLETE_INPUT;
  return 1;
}

// Reads a column letter at text[i], upper-casing it in place. Returns 1
// and the fault for `what` when it is missing or out of range.
int ReadColumn(const Position& p, std::string& text, size_t i, const char* what, int& x,
               MoveFault& fault) {
  if (AtEnd(text, i)) return Incomplete(fault);
  // Codes above 96 start at 'a', so 'c' (99) becomes 'C' (67). The change is made in the caller's
  // text, and a refused letter is reported in its changed form.
  if (text[i] > 96) text[i] = static_cast<char>(text[i] - 32);
  const char last = static_cast<char>('A' + p.XDim - 1);
  if (text[i] < 'A' || text[i] > last)
    return Refuse(fault, MOVE_FAULT_BAD_COLUMN, text, i, what, last);
  x = text[i] - 'A';
  return 0;
}

int ReadRow(const Position& p, const std::string& text, size_t i, const char* what, int& y,
            MoveFault& fault) {
  if (AtEnd(text, i)) return Incomplete(fault);
  const char top = static_cast<char>('0' + p.YDim);
  if (text[i] < '1' || text[i] > top) return Refuse(fault, MOVE_FAULT_BAD_ROW, text, i, what, top);
  // Row 1 is printed at the bottom while y counts from the top: on 9 rows '3' gives y = 6.
  y = p.YDim - (text[i] - '0');
  return 0;
}
}  // namespace

std::string SquareText(int x, int y, int yDim) {
  // Room for a letter, a row number of any int and the terminating zero.
  char text[16];
  std::snprintf(text, sizeof text, "%c%i", ColumnLetter(x), RowNumber(y, yDim));
  return text;
}

// p must be the position before the move, since the target is found from the height of the stack
// still standing on the source.
std::string MoveText(const Position& p, const Move& m) {
  if (p.SetupCount != 0) return SquareText(m.X, m.Y, p.YDim);
  return SquareText(m.X, m.Y, p.YDim) + "-" + SquareText(TargetX(p, m), TargetY(p, m), p.YDim);
}

int DirectionBetween(int fromX, int fromY, int toX, int toY, int& distance) {
  const int dx = toX - fromX;
  const int dy = toY - fromY;
  // Multiplying crosswise by the signs demands equal lengths on a diagonal: (2, -2) gives -2 == -2
  // and is a line, (2, -1) gives -2 against -1 and is not.
  const int sx = Sign(dx);
  const int sy = Sign(dy);
  // The six steps are those whose signs sum to -1, 0 or 1, (0, 0) aside.
  const bool onLine = sx + sy >= -1 && sx + sy <= 1 && !(sx == 0 && sy == 0) && dx * sy == dy * sx;
  if (!onLine) return -1;
  for (int d = 0; d < 6; ++d) {
    if (DIR_X[d] == sx && DIR_Y[d] == sy) {
      distance = Max(std::abs(dx), std::abs(dy));
      return d;
    }
  }
  return -1;
}

int GetPlayerMove(const Position& p, std::string& text, int setupFlag, Move& move, int& distance,
                  MoveFault& fault) {
  fault = MoveFault{};
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  int error = ReadColumn(p, text, i, "source tower", move.X, fault);
  if (error == 0) error = ReadRow(p, text, i + 1, "source tower", move.Y, fault);
  move.Type = SETUP_MOVE;
  if (setupFlag != 0) return error;
  move.Type = NORMAL_MOVE;
  if (error != 0) return 1;

  // Spaces and dashes may be mixed or absent, so "A3-C3", "A3 - C3" and "A3C3" read the same.
  i += 2;
  while (i < text.size() && (text[i] == ' ' || text[i] == '-')) ++i;
  int tx = 0, ty = 0;
  if (ReadColumn(p, text, i, "target space", tx, fault) != 0) return 1;
  if (ReadRow(p, text, i + 1, "target space", ty, fault) != 0) return 1;

  const int dir = DirectionBetween(move.X, move.Y, tx, ty, distance);
  if (dir < 0) {
    fault.Code = MOVE_FAULT_TARGET_UNREACHABLE;
    fault.Target = SquareText(tx, ty, p.YDim);
    fault.Source = SquareText(move.X, move.Y, p.YDim);
    return 1;
  }
  move.Dir = dir;
  return 0;
}

int CheckPassMove(const std::string& text) {
  // A shorter text is compared only as far as it goes, so "pa" and the empty text also give 0.
  const size_t n = text.size() < 4 ? text.size() : 4;
  for (size_t i = 0; i < n; ++i)
    if (text[i] != "pass"[i] && text[i] != "PASS"[i]) return 1;
  return 0;
}
