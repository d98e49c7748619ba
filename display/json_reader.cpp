/*
 * Turns a JSON text into a tree of JsonValue by recursive descent. ReadJson sets one cursor over
 * the text and hands it to ReadValue, which picks a reader by the first character and calls itself
 * for array items and object members. The readers share that cursor, move it past what they accept
 * and return 0, or 1 after Fail. A failure passes straight up, and ReadJson then hands back the
 * reason and an empty value.
 */
#include "display/json_reader.h"

#include <cstdlib>
#include <cstring>

namespace {
// At and End point into the caller's text, which must outlive the read. At never passes End, so it
// is compared with End before a character is read.
struct JsonInput {
  const char* At;
  const char* End;
  std::string Error;
};

void SkipSpace(JsonInput& in) {
  while (in.At < in.End && (*in.At == ' ' || *in.At == '\t' || *in.At == '\n' || *in.At == '\r')) {
    ++in.At;
  }
}

// Keeps the first reason only, and returns 1 so that a caller can record the failure and return it
// in one statement.
int Fail(JsonInput& in, const char* why) {
  if (in.Error.empty()) in.Error = why;
  return 1;
}

// Three bytes are enough: code comes from four hex digits and cannot exceed 0xffff. For example,
// 0xe9 becomes 0xc3 0xa9.
void AppendUtf8(std::string& out, unsigned code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xc0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3f));
  } else {
    out += static_cast<char>(0xe0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (code & 0x3f));
  }
}

int ReadHex4(JsonInput& in, unsigned& code) {
  if (in.End - in.At < 4) return Fail(in, "a \\u escape is cut short");
  code = 0;
  for (int i = 0; i < 4; ++i) {
    const char ch = *in.At++;
    code <<= 4;
    if (ch >= '0' && ch <= '9') {
      code |= ch - '0';
    } else if (ch >= 'a' && ch <= 'f') {
      code |= ch - 'a' + 10;
    } else if (ch >= 'A' && ch <= 'F') {
      code |= ch - 'A' + 10;
    } else {
      return Fail(in, "a \\u escape holds a character that is no hex digit");
    }
  }
  return 0;
}

// After the opening quote, up to and past the closing one.
int ReadString(JsonInput& in, std::string& out) {
  while (in.At < in.End) {
    const char ch = *in.At++;
    if (ch == '"') return 0;
    // Without the cast, bytes from 0x80 up would be negative where char is signed and be refused
    // as control characters.
    if (static_cast<unsigned char>(ch) < 0x20)
      return Fail(in, "a string holds a control character");
    if (ch != '\\') {
      out += ch;
      continue;
    }
    if (in.At >= in.End) break;
    const char escaped = *in.At++;
    const char* plain = std::strchr("\"\\/bfnrt", escaped);
    // strchr also finds the terminating zero of its list, so a zero byte after the backslash has
    // to be ruled out separately.
    if (escaped != '\0' && plain != nullptr) {
      out += "\"\\/\b\f\n\r\t"[plain - "\"\\/bfnrt"];
    } else if (escaped == 'u') {
      unsigned code = 0;
      if (ReadHex4(in, code)) return 1;
      // Surrogate pairs never occur in the game's texts: each half stands
      // for a replacement character.
      if (code >= 0xd800 && code <= 0xdfff) code = 0xfffd;
      AppendUtf8(out, code);
    } else {
      return Fail(in, "a string holds an unknown escape");
    }
  }
  return Fail(in, "a string is not closed");
}

int ReadNumber(JsonInput& in, double& number) {
  const char* start = in.At;
  if (in.At < in.End && *in.At == '-') ++in.At;
  const char* digits = in.At;
  // Takes any run of number characters and leaves the grammar to strtod: "1-2" is taken whole,
  // strtod stops after the 1, and the comparison of end refuses it. A value too large for a
  // double, such as 1e999, becomes infinity and is no error.
  while (in.At < in.End && ((*in.At >= '0' && *in.At <= '9') || *in.At == '.' || *in.At == 'e' ||
                            *in.At == 'E' || *in.At == '+' || *in.At == '-')) {
    ++in.At;
  }
  if (in.At == digits || *digits < '0' || *digits > '9') return Fail(in, "a value is malformed");
  // strtod reads no further than the characters taken above.
  const std::string text(start, in.At);
  char* end = nullptr;
  number = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size()) return Fail(in, "a number is malformed");
  return 0;
}

int ReadWord(JsonInput& in, const char* word) {
  const size_t length = std::strlen(word);
  // The length is compared first, so that strncmp stays within the text. What follows the word is
  // left to the caller: in "truex" the x fails as a missing comma, bracket or end.
  if (static_cast<size_t>(in.End - in.At) < length || std::strncmp(in.At, word, length) != 0) {
    return Fail(in, "a value is malformed");
  }
  in.At += length;
  return 0;
}

int ReadValue(JsonInput& in, JsonValue& value, int depth) {
  // The outermost value has depth 0, so depths 0 to 31 are read and a value inside 32 open
  // brackets is refused.
  if (depth >= MAX_JSON_READ_DEPTH) return Fail(in, "the values nest too deeply");
  SkipSpace(in);
  if (in.At >= in.End) return Fail(in, "a value is missing");
  const char ch = *in.At;
  if (ch == '{') {
    ++in.At;
    value.Kind = JSON_OBJECT;
    SkipSpace(in);
    if (in.At < in.End && *in.At == '}') {
      ++in.At;
      return 0;
    }
    for (;;) {
      SkipSpace(in);
      // A name is required after each comma as well, so {"a":1,} fails here.
      if (in.At >= in.End || *in.At != '"') return Fail(in, "a member name is missing");
      ++in.At;
      value.Members.emplace_back();
      if (ReadString(in, value.Members.back().first)) return 1;
      SkipSpace(in);
      if (in.At >= in.End || *in.At != ':') return Fail(in, "a ':' is missing");
      ++in.At;
      // The reference into Members stays valid during the call, because the nested read adds only
      // to the child's own vectors.
      if (ReadValue(in, value.Members.back().second, depth + 1)) return 1;
      SkipSpace(in);
      if (in.At < in.End && *in.At == ',') {
        ++in.At;
      } else if (in.At < in.End && *in.At == '}') {
        ++in.At;
        return 0;
      } else {
        return Fail(in, "an object is not closed");
      }
    }
  }
  if (ch == '[') {
    ++in.At;
    value.Kind = JSON_ARRAY;
    SkipSpace(in);
    // The empty array needs its own test, since the loop below demands a value first. For the same
    // reason [1,] is refused.
    if (in.At < in.End && *in.At == ']') {
      ++in.At;
      return 0;
    }
    for (;;) {
      value.Items.emplace_back();
      if (ReadValue(in, value.Items.back(), depth + 1)) return 1;
      SkipSpace(in);
      if (in.At < in.End && *in.At == ',') {
        ++in.At;
      } else if (in.At < in.End && *in.At == ']') {
        ++in.At;
        return 0;
      } else {
        return Fail(in, "an array is not closed");
      }
    }
  }
  if (ch == '"') {
    ++in.At;
    value.Kind = JSON_STRING;
    return ReadString(in, value.Text);
  }
  if (ch == 't' || ch == 'f') {
    value.Kind = JSON_BOOL;
    value.BoolFlag = ch == 't';
    return ReadWord(in, ch == 't' ? "true" : "false");
  }
  if (ch == 'n') {
    value.Kind = JSON_NULL;
    return ReadWord(in, "null");
  }
  // Whatever matched no case above ends up here too; ReadNumber refuses it unless a digit comes
  // first, after an optional minus.
  value.Kind = JSON_NUMBER;
  return ReadNumber(in, value.Number);
}
}  // namespace

int ReadJson(const std::string& text, JsonValue& value, std::string& error) {
  JsonInput in{text.data(), text.data() + text.size(), std::string()};
  value = JsonValue{};
  if (ReadValue(in, value, 0) == 0) {
    SkipSpace(in);
    if (in.At == in.End) return 0;
    Fail(in, "text follows the value");
  }
  error = in.Error;
  // Drops the half-built tree, so a caller never sees part of a refused text.
  value = JsonValue{};
  return 1;
}

const JsonValue* JsonMember(const JsonValue& value, const char* name) {
  if (value.Kind != JSON_OBJECT) return nullptr;
  for (const auto& member : value.Members) {
    if (member.first == name) return &member.second;
  }
  return nullptr;
}
