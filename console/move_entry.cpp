#include "console/move_entry.h"

#include <cstdio>
#include <cstdlib>

#include "base/support.h"
#include "rules/movegen.h"
#include "rules/validation.h"

namespace {
bool AtEnd(const std::string& text, size_t i) {
  return i >= text.size() || text[i] == '\0' || text[i] == '\n';
}

// Reads a column letter at text[i], upper-casing it in place. Returns 1
// and prints the message for `what` when it is missing or out of range.
int ReadColumn(std::string& text, size_t i, const char* what, int& x) {
  if (AtEnd(text, i)) {
    std::printf("Error: Incomplete Input!\n");
    return 1;
  }
  if (text[i] > 96) text[i] = static_cast<char>(text[i] - 32);
  const char last = static_cast<char>('A' + GlobCfg.BoardXDim - 1);
  if (text[i] < 'A' || text[i] > last) {
    std::printf("Error: Column letter ('%c') of %s is not valid! (Range: A-%c)\n", text[i], what,
                last);
    return 1;
  }
  x = text[i] - 'A';
  return 0;
}

int ReadRow(const std::string& text, size_t i, const char* what, int& y) {
  if (AtEnd(text, i)) {
    std::printf("Error: Incomplete Input!\n");
    return 1;
  }
  const char top = static_cast<char>('0' + GlobCfg.BoardYDim);
  if (text[i] < '1' || text[i] > top) {
    std::printf("Error: Row number ('%c') of %s is not valid! (Range: 1-%c)\n", text[i], what, top);
    return 1;
  }
  y = GlobCfg.BoardYDim - (text[i] - '0');
  return 0;
}

}  // namespace

int DirectionOfSigns(int sx, int sy) {
  for (int d = 0; d < 6; ++d)
    if (xF[d] == sx && yF[d] == sy) return d;
  return -1;
}

int GetPlayerMove(std::string& text, int setupFlag, Move& move, int& distance) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  int error = ReadColumn(text, i, "source tower", move.X);
  if (error == 0) error = ReadRow(text, i + 1, "source tower", move.Y);
  move.Type = SETUP_MOVE;
  if (setupFlag != 0) return error;
  move.Type = NORMAL_MOVE;
  if (error != 0) return 1;

  i += 2;
  while (i < text.size() && (text[i] == ' ' || text[i] == '-')) ++i;
  int tx = 0, ty = 0;
  if (ReadColumn(text, i, "target space", tx) != 0) return 1;
  if (ReadRow(text, i + 1, "target space", ty) != 0) return 1;

  const int dx = tx - move.X;
  const int dy = ty - move.Y;
  const int sx = Sign(dx);
  const int sy = Sign(dy);
  const bool onLine = sx + sy >= -1 && sx + sy <= 1 && !(sx == 0 && sy == 0) && dx * sy == dy * sx;
  if (!onLine) {
    std::printf("Error: Target space '%c%c' can not be reached by source tower '%c%c'!\n", 'A' + tx,
                '0' + RowNumber(ty), 'A' + move.X, '0' + RowNumber(move.Y));
    return 1;
  }
  move.Dir = DirectionOfSigns(sx, sy);
  distance = Max(std::abs(dx), std::abs(dy));
  return 0;
}

int CheckPassMove(const std::string& text) {
  const size_t n = text.size() < 4 ? text.size() : 4;
  for (size_t i = 0; i < n; ++i)
    if (text[i] != "pass"[i] && text[i] != "PASS"[i]) return 1;
  return 0;
}

int DoPlayerMove(std::string& text, const Position& current, Position& result, Move& move) {
  Move entered{SETUP_MOVE, 0, 0, 0};
  int distance = 0;
  if (current.SetupCount != 0) {
    if (GetPlayerMove(text, 1, entered, distance) != 0) return 1;
    if (MoveIsOk(current, entered, 0) == 0) return 1;
    DoSetupMove(current, entered, result);
    move = entered;
    return 0;
  }
  if (GetNumMoves(current) > 0) {
    if (GetPlayerMove(text, 0, entered, distance) != 0) return 1;
    if (MoveIsOk(current, entered, distance) == 0) return 1;
    DoMove(current, entered, result);
    move = entered;
    return 0;
  }
  if (CheckPassMove(text) == 0) {
    move.Type = PASS_MOVE;
    result = current;
    result.ActivePlayer = 1 - current.ActivePlayer;
    result.Value = -current.Value;
    std::printf("No move, PASSING\n");
    return 0;
  }
  std::printf("No more moves, press <return> or type \"pass\" to pass.\n");
  return 1;
}
