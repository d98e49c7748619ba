/*
 * Builds JSON text piece by piece in a JsonWriter. Every value and key passes through StartValue,
 * which decides on the comma from the flag of the current depth; Open and Close move that depth.
 * JsonKey leaves a mark that makes the next value follow its colon without a comma.
 */
#include "display/json_writer.h"

#include <cmath>
#include <cstdio>

namespace {
// Before any value: the comma after the one before it, unless it follows
// its key.
void StartValue(JsonWriter& w) {
  if (w.AfterKeyFlag) {
    w.AfterKeyFlag = 0;
    return;
  }
  if (w.FilledFlag[w.Depth]) w.Text += ',';
  w.FilledFlag[w.Depth] = 1;
}

void Open(JsonWriter& w, char bracket) {
  // Must run before Depth changes: the comma belongs to the enclosing level, which is also marked
  // as filled there.
  StartValue(w);
  w.Text += bracket;
  if (w.Depth < MAX_JSON_DEPTH) ++w.Depth;
  w.FilledFlag[w.Depth] = 0;
}

void Close(JsonWriter& w, char bracket) {
  w.Text += bracket;
  w.FilledFlag[w.Depth] = 0;
  if (w.Depth > 0) --w.Depth;
}

void AppendEscaped(std::string& out, const std::string& text) {
  out += '"';
  for (unsigned char ch : text) {
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += static_cast<char>(ch);
    } else if (ch == '\n') {
      out += "\\n";
    } else if (ch < 0x20 || ch >= 0x7f) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", ch < 0x20 ? ch : 0xfffd);
      out += escaped;
    } else {
      out += static_cast<char>(ch);
    }
  }
  out += '"';
}
}  // namespace

void JsonBeginObject(JsonWriter& w) { Open(w, '{'); }
void JsonEndObject(JsonWriter& w) { Close(w, '}'); }
void JsonBeginArray(JsonWriter& w) { Open(w, '['); }
void JsonEndArray(JsonWriter& w) { Close(w, ']'); }

void JsonKey(JsonWriter& w, const char* name) {
  // The key takes the comma on behalf of its member, and its value then adds none.
  StartValue(w);
  AppendEscaped(w.Text, name);
  w.Text += ':';
  w.AfterKeyFlag = 1;
}

void JsonString(JsonWriter& w, const std::string& text) {
  StartValue(w);
  AppendEscaped(w.Text, text);
}

void JsonInt(JsonWriter& w, long value) {
  StartValue(w);
  w.Text += std::to_string(value);
}

void JsonNumber(JsonWriter& w, double value) {
  StartValue(w);
  if (!std::isfinite(value)) {
    w.Text += "null";
    return;
  }
  char text[330];  // %.3f of the largest double
  std::snprintf(text, sizeof text, "%.3f", value);
  w.Text += text;
}

void JsonBool(JsonWriter& w, int flag) {
  StartValue(w);
  w.Text += flag ? "true" : "false";
}

void JsonNull(JsonWriter& w) {
  StartValue(w);
  w.Text += "null";
}

// The text goes in unchanged and must be exactly one complete value; an empty one would leave a
// key without a value.
void JsonRaw(JsonWriter& w, const std::string& json) {
  StartValue(w);
  w.Text += json;
}
