#pragma once

// The playing level has one range wherever it is set: the configuration
// file, the -level option and the level command. A level is a whole number
// from 0 up that the setting can hold. A number too large for it is no
// level at all and is refused like a word, never cut down to the largest;
// a negative one ends the program when it comes from the file or the
// command line, and the level command takes level 0 for it and says so.
constexpr int MIN_COMPUTER_LEVEL = 0;

// What ReadLevel found at the start of a text.
enum LevelReading {
  LEVEL_READ,          // a level, now in level
  LEVEL_NOT_A_NUMBER,  // no number, or one too large for the setting
  LEVEL_BELOW_RANGE,   // a number below MIN_COMPUTER_LEVEL
};

// Reads a level with the integer scan of the other settings (automatic
// base, text after the number ignored); level is changed only when the
// result is LEVEL_READ.
LevelReading ReadLevel(const char* text, int& level);
