#pragma once

#include <string>
#include <utility>
#include <vector>

// A small reader of JSON text, enough for the engines' state replies:
// objects, arrays, strings without escapes beyond the simple ones, numbers,
// true, false and null.
struct JsonValue {
  enum Kind { NUL, BOOLEAN, NUMBER, STRING, ARRAY, OBJECT } Type = NUL;
  bool Boolean = false;
  double Number = 0;
  std::string Text;
  std::vector<JsonValue> Items;                            // ARRAY
  std::vector<std::pair<std::string, JsonValue>> Members;  // OBJECT, in order

  // The member of that name, or nullptr; nullptr too when this is no object.
  const JsonValue* Find(const std::string& name) const;
};

// Reads the whole text as one value. Returns 0, or 1 with the reason in
// error.
int ParseJson(const std::string& text, JsonValue& value, std::string& error);
