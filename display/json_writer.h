#pragma once

#include <string>

// The one JSON writer of the display: the board page, the play state and
// the answers to the page's actions are all written through it, so that
// every text that reaches a page is escaped the same way. The writer puts
// the commas between members and elements itself; the caller only opens,
// names, writes and closes.

// Objects and arrays nest no deeper than this in anything the display
// sends; deeper ones are a fault of the caller, and are written flat.
constexpr int MAX_JSON_DEPTH = 16;

struct JsonWriter {
  std::string Text;
  int Depth = 0;
  // Per open object or array: a value already stands in it, so the next
  // one needs a comma.
  int FilledFlag[MAX_JSON_DEPTH + 1] = {};
  int AfterKeyFlag = 0;  // a key was written; its value comes next
};

void JsonBeginObject(JsonWriter& w);
void JsonEndObject(JsonWriter& w);
void JsonBeginArray(JsonWriter& w);
void JsonEndArray(JsonWriter& w);

// The name of the next member of the open object.
void JsonKey(JsonWriter& w, const char* name);

// Text as a JSON string. Quotes, backslashes and control characters are
// escaped; bytes outside printable ASCII become U+FFFD, since the texts
// are the game's (ASCII) and a stray byte must not make the page's parse
// fail.
void JsonString(JsonWriter& w, const std::string& text);
void JsonInt(JsonWriter& w, long value);
// With three decimals, the precision the page draws with; a value that is
// not finite is written as null.
void JsonNumber(JsonWriter& w, double value);
void JsonBool(JsonWriter& w, int flag);
void JsonNull(JsonWriter& w);
// A value that is JSON already (another writer's finished text).
void JsonRaw(JsonWriter& w, const std::string& json);
