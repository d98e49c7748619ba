/*
 * Fills board cells by using up a text row symbol by symbol, and sets the position's other fields
 * for play without placements.
 */
#include "records/picture_cell.h"

#include <cstring>

#include "base/text.h"

bool ReadPictureCell(std::string& line, const char* symbols, Cell& cell) {
  static const Cell CELLS[4] = {{0, 0, EMPTY}, {1, 0, WHITE}, {1, 0, BLACK}, {1, 1, LIFE}};
  EatLeadingAndTrailingWhitespace(line);
  if (line.empty()) return false;
  const char* found = std::strchr(symbols, line[0]);
  // strchr also matches the terminating zero, so a NUL in the line would otherwise index past
  // CELLS.
  if (found == nullptr || *found == '\0') return false;
  cell = CELLS[found - symbols];
  line[0] = ' ';
  return true;
}

void StartMovementPhase(Position& start) {
  start.ActivePlayer = WHITE;
  start.Value = 0.0;
  start.ExactFlag = 0;
  start.EndFlag = 0;
  // With zero here, ReadPlacements takes no entries.
  start.SetupCount = 0;
}
