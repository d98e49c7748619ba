#pragma once

#include <string>

// In-place text helpers. Whitespace here is the space, the tab and the line
// feed only: a carriage return stays part of the text.

// Appends extension unless text already ends with exactly it.
void AddExtensionToString(std::string& text, const std::string& extension);
void EatLeadingAndTrailingWhitespace(std::string& text);
// Removes the first word and the whitespace around it.
void DelFirstWord(std::string& text);

// The integer scan in automatic base (decimal, 0x hexadecimal, 0 octal) with
// an optional sign, after leading whitespace; text after the number is
// ignored. Returns false when the text does not begin with a number. Values
// beyond the int range saturate. When end is given, it receives where the
// scan stopped.
bool ScanInteger(const char* text, int& value, const char** end = nullptr);
// The same scan without the saturation to the int range, for readers that
// refuse a number too large for their setting rather than change it.
bool ScanLongInteger(const char* text, long long& value, const char** end = nullptr);
