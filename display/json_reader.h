#pragma once

#include <string>
#include <utility>
#include <vector>

// A small JSON reader for the one line of JSON the game answers to its
// state command: the whole text becomes a tree of values, which the
// caller then checks field by field. Nesting deeper than MAX_JSON_READ_DEPTH
// is refused, so that no input can exhaust the stack.

constexpr int MAX_JSON_READ_DEPTH = 32;

enum JsonKind { JSON_NULL, JSON_BOOL, JSON_NUMBER, JSON_STRING, JSON_ARRAY, JSON_OBJECT };

struct JsonValue {
  JsonKind Kind = JSON_NULL;
  int BoolFlag = 0;
  double Number = 0;
  std::string Text;                                        // of a string, as UTF-8
  std::vector<JsonValue> Items;                            // of an array
  std::vector<std::pair<std::string, JsonValue>> Members;  // of an object, in order
};

// Reads text, which must hold one value and nothing but white space after
// it. Returns 0, or 1 with the reason in error.
int ReadJson(const std::string& text, JsonValue& value, std::string& error);

// The member of that name of an object (the first, if repeated), or nullptr
// when value is no object or has no such member.
const JsonValue* JsonMember(const JsonValue& value, const char* name);
