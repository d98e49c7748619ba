/*
 * Draws a position as a slanted board and states its score. PrintPosition walks the rows from the
 * top, has DrawCellColors print a cell's colour codes and return its symbol, and then prints
 * height and symbol itself. Colour codes pass through SetColor, which drops them when NO_COLOR
 * asks for that.
 */
#include "console/board_display.h"

#include <cstdio>
#include <cstdlib>

#include "base/support.h"
#include "rules/end_of_game.h"

namespace {
const char* const COLOR_SEQUENCES[17] = {
    "\033[30m",   "\033[1;31m", "\033[1;32m", "\033[1;33m", "\033[1;34m", "\033[1;35m",
    "\033[1;36m", "\033[1;37m", "\033[40m",   "\033[47m",   "\033[41m",   "\033[42m",
    "\033[43m",   "\033[44m",   "\033[45m",   "\033[46m",   "\033[0m"};

constexpr int COLOR_BLACK_TEXT = 0;
constexpr int COLOR_RED = 1;
constexpr int COLOR_GREEN = 2;
constexpr int COLOR_YELLOW = 3;
constexpr int COLOR_BLUE = 4;
constexpr int COLOR_WHITE_TEXT = 7;
constexpr int COLOR_WHITE_BACKGROUND = 9;
constexpr int COLOR_RESET = 16;

// NO_COLOR set to anything but the empty text takes the colours out of the
// board wherever it goes, a terminal, a pipe or a file; the layout stays the
// same. Asked on every call, which costs no system call.
bool ColorsWanted() {
  const char* noColor = std::getenv("NO_COLOR");
  return noColor == nullptr || noColor[0] == '\0';
}

// The reset has to come first: it ends the bold that sequences such as "1;33" switch on, which
// choosing black text alone would leave in force.
void SetBaseColors() {
  SetColor(COLOR_RESET);
  SetColor(COLOR_BLACK_TEXT);
  SetColor(COLOR_WHITE_BACKGROUND);
}

// Emits the colours of a cell and gives its symbol.
char DrawCellColors(const Cell& cell) {
  switch (cell.Owner) {
    case WHITE:
      SetColor(cell.LifeFlag ? COLOR_YELLOW : COLOR_WHITE_TEXT);
      return cell.LifeFlag ? '*' : '+';
    case BLACK:
      if (cell.LifeFlag) {
        SetColor(COLOR_BLUE);
        return '@';
      }
      SetBaseColors();
      return '#';
    case LIFE:
      SetColor(COLOR_RED);
      return '%';
    case EMPTY:
      // Black replaces the green at once, but the bold of the green sequence stays on and sets an
      // empty cell apart from a plain black one.
      SetColor(COLOR_GREEN);
      SetColor(COLOR_BLACK_TEXT);
      return '.';
    default:
      std::fflush(stdout);
      std::fprintf(stderr, "Error: Position data is faulty !\n");
      return '?';
  }
}

void PrintSpaces(int pairs) {
  for (int i = 0; i < pairs; ++i) std::printf("  ");
}
}  // namespace

void SetColor(int code) {
  // 16 is the last index of COLOR_SEQUENCES; the two must change together.
  if (code < 0 || code > 16) ErrorExit("SetColor: Error in calling parameter value\n");
  if (ColorsWanted()) std::printf("%s", COLOR_SEQUENCES[code]);
}

void PrintPosition(const Position& p) {
  const int xDim = p.XDim;
  const int yDim = p.YDim;
  std::printf(p.ActivePlayer == WHITE ? "WHITE is moving" : "BLACK is moving");
  SetColor(COLOR_WHITE_BACKGROUND);
  std::printf("\n");
  for (int y = 0; y < yDim; ++y) {
    SetBaseColors();
    std::printf("%i", yDim - y);
    PrintSpaces(y);
    for (int x = 0; x < xDim; ++x) {
      if (!IsOnBoard(p, x, y)) {
        std::printf("   ");
      } else {
        const Cell& cell = p.Board[x][y];
        char symbol = DrawCellColors(cell);
        if (GlobCfg.SingleDispCharFlag == 1) symbol = GlobCfg.SingleDispChar;
        std::printf("%2i%c", cell.Height, symbol);
      }
      std::printf(" ");
    }
    PrintSpaces(yDim - y - 1);
    std::printf(" \n");
    SetBaseColors();
  }
  // The rule is as wide as a row with a one-digit number. On a 5 by 5 board a row takes 1 for the
  // number, 8 for indent and fill together, 20 for the cells and 1 at the end, 30 in all; the
  // dashes are 20 + 8 + 2.
  for (int i = 0; i < xDim; ++i) std::printf("----");
  for (int i = 0; i < yDim - 1; ++i) std::printf("--");
  std::printf("--\n");
  PrintSpaces(yDim - 1);
  // Each letter stands one pair to the right of its column's symbol in the bottom row, carrying
  // the slant on by one more step.
  std::printf("     ");
  for (int x = 0; x < xDim - 1; ++x) std::printf("%c   ", 'A' + x);
  std::printf("%c", 'A' + xDim - 1);
  SetColor(COLOR_RESET);
  std::printf("\n");
}

void PrintScore(const Position& p) {
  int white = 0, black = 0;
  GetScore(p, white, black);
  if (IsEndPosition(p) == 0) {
    std::printf("The game has NOT ended yet (current score: %i:%i)\n", white, black);
    return;
  }
  std::printf("The game ended %i:%i (%s)\n", white, black,
              white == black ? "standoff" : (white > black ? "WHITE wins" : "BLACK wins"));
}
