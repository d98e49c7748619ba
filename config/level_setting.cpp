/*
 * Reads a level, setting it only on success; a number above INT_MAX counts as not a number.
 */
#include "config/level_setting.h"

#include <climits>

#include "base/text.h"

LevelReading ReadLevel(const char* text, int& level) {
  long long value = 0;
  if (!ScanLongInteger(text, value) || value > INT_MAX) return LEVEL_NOT_A_NUMBER;
  if (value < MIN_COMPUTER_LEVEL) return LEVEL_BELOW_RANGE;
  level = static_cast<int>(value);
  return LEVEL_READ;
}
