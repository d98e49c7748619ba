/*
 * Edits strings in place and scans integers. DelFirstWord trims before and after its cut, and
 * ScanInteger narrows what ScanLongInteger reads.
 */
#include "base/text.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {
bool IsTrimSpace(char c) { return c == ' ' || c == '\t' || c == '\n'; }
}  // namespace

void AddExtensionToString(std::string& text, const std::string& extension) {
  // The size test comes first because the unsigned subtraction would wrap for a text shorter than
  // the extension.
  if (text.size() >= extension.size() &&
      text.compare(text.size() - extension.size(), extension.size(), extension) == 0)
    return;
  text += extension;
}

void EatLeadingAndTrailingWhitespace(std::string& text) {
  size_t end = text.size();
  while (end > 0 && IsTrimSpace(text[end - 1])) --end;
  size_t begin = 0;
  while (begin < end && IsTrimSpace(text[begin])) ++begin;
  text = text.substr(begin, end - begin);
}

void DelFirstWord(std::string& text) {
  EatLeadingAndTrailingWhitespace(text);
  size_t i = 0;
  while (i < text.size() && !IsTrimSpace(text[i])) ++i;
  // "level 10" leaves " 10" here, and the second trim makes it "10".
  text.erase(0, i);
  EatLeadingAndTrailingWhitespace(text);
}

bool ScanInteger(const char* text, int& value, const char** end) {
  long long v = 0;
  if (!ScanLongInteger(text, v, end)) return false;
  if (v > INT_MAX) v = INT_MAX;
  if (v < INT_MIN) v = INT_MIN;
  value = static_cast<int>(v);
  return true;
}

bool ScanLongInteger(const char* text, long long& value, const char** end) {
  char* stop = nullptr;
  errno = 0;
  const long long v = std::strtoll(text, &stop, 0);
  if (end != nullptr) *end = stop;
  // No number was read, so value keeps what the caller put in it.
  if (stop == text) return false;
  value = v;
  return true;
}
