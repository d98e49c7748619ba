/*
 * Turns JSON text into a tree of JsonValue by recursive descent. ParseJson makes one Reader, whose
 * Value method picks the kind from the first character after any blanks and calls itself for
 * members and items. The offset At is the shared state: each step starts where the last one
 * stopped and leaves it just past what it read. A step that fails returns 1, which is handed up to
 * ParseJson with the message.
 */
#include "match/json_reader.h"

#include <cstdlib>

namespace {
// Deeper nesting than any state reply has is refused rather than recursed
// into.
constexpr int MAX_DEPTH = 32;

struct Reader {
  const std::string& Text;
  size_t At;
  std::string Error;

  void SkipBlanks() {
    while (At < Text.size() &&
           (Text[At] == ' ' || Text[At] == '\t' || Text[At] == '\n' || Text[At] == '\r'))
      ++At;
  }
  // Returns 1 so that a caller can fail and leave in one statement; the first message is the one
  // kept.
  int Fail(const char* what) {
    if (Error.empty()) Error = std::string(what) + " at offset " + std::to_string(At);
    return 1;
  }
  int Word(const char* word) {
    const std::string w(word);
    if (Text.compare(At, w.size(), w) != 0) return Fail("unknown word");
    At += w.size();
    return 0;
  }
  int String(std::string& out) {
    if (At >= Text.size() || Text[At] != '"') return Fail("string expected");
    ++At;
    while (At < Text.size() && Text[At] != '"') {
      char c = Text[At++];
      if (c == '\\') {
        if (At >= Text.size()) return Fail("unfinished escape");
        const char e = Text[At++];
        switch (e) {
          case 'n':
            c = '\n';
            break;
          case 't':
            c = '\t';
            break;
          case '"':
          case '\\':
          case '/':
            c = e;
            break;
          default:
            return Fail("unsupported escape");
        }
      }
      out.push_back(c);
    }
    if (At >= Text.size()) return Fail("unfinished string");
    ++At;
    return 0;
  }
  int Value(JsonValue& v, int depth) {
    // The outermost value has depth 0, so one at depth 32 is still read and one at 33 is refused.
    if (depth > MAX_DEPTH) return Fail("nesting too deep");
    SkipBlanks();
    if (At >= Text.size()) return Fail("value expected");
    const char c = Text[At];
    if (c == '{') {
      v.Type = JsonValue::OBJECT;
      ++At;
      SkipBlanks();
      if (At < Text.size() && Text[At] == '}') return ++At, 0;
      for (;;) {
        SkipBlanks();
        std::pair<std::string, JsonValue> member;
        if (String(member.first) != 0) return 1;
        SkipBlanks();
        if (At >= Text.size() || Text[At] != ':') return Fail("':' expected");
        ++At;
        if (Value(member.second, depth + 1) != 0) return 1;
        v.Members.push_back(std::move(member));
        SkipBlanks();
        if (At < Text.size() && Text[At] == ',') {
          ++At;
          continue;
        }
        if (At < Text.size() && Text[At] == '}') return ++At, 0;
        return Fail("',' or '}' expected");
      }
    }
    if (c == '[') {
      v.Type = JsonValue::ARRAY;
      ++At;
      SkipBlanks();
      if (At < Text.size() && Text[At] == ']') return ++At, 0;
      for (;;) {
        JsonValue item;
        if (Value(item, depth + 1) != 0) return 1;
        v.Items.push_back(std::move(item));
        SkipBlanks();
        if (At < Text.size() && Text[At] == ',') {
          ++At;
          continue;
        }
        if (At < Text.size() && Text[At] == ']') return ++At, 0;
        return Fail("',' or ']' expected");
      }
    }
    if (c == '"') {
      v.Type = JsonValue::STRING;
      return String(v.Text);
    }
    if (c == 't') return v.Type = JsonValue::BOOLEAN, v.Boolean = true, Word("true");
    if (c == 'f') return v.Type = JsonValue::BOOLEAN, v.Boolean = false, Word("false");
    if (c == 'n') return v.Type = JsonValue::NUL, Word("null");
    // strtod stops at the first character that cannot belong to a number. If that is the very
    // first, as at the bracket in [1,], there is no value here.
    const char* begin = Text.c_str() + At;
    char* end = nullptr;
    v.Number = std::strtod(begin, &end);
    if (end == begin) return Fail("value expected");
    v.Type = JsonValue::NUMBER;
    At += static_cast<size_t>(end - begin);
    return 0;
  }
};
}  // namespace

const JsonValue* JsonValue::Find(const std::string& name) const {
  // With a repeated name the first member in the text wins.
  for (const auto& m : Members)
    if (m.first == name) return &m.second;
  return nullptr;
}

int ParseJson(const std::string& text, JsonValue& value, std::string& error) {
  Reader r{text, 0, ""};
  // Value only appends to Members and Items, so an earlier result must go first. After a failure
  // value may hold a part of the text.
  value = JsonValue{};
  if (r.Value(value, 0) != 0) {
    error = r.Error;
    return 1;
  }
  r.SkipBlanks();
  // Only blanks may follow: "1 2" fails at offset 2.
  if (r.At != text.size()) {
    error = "text after the value at offset " + std::to_string(r.At);
    return 1;
  }
  return 0;
}
