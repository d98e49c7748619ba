/*
 * Runs ReadJson on literal texts and looks into the resulting tree of JsonValue through
 * JsonMember, which gives a pointer to a member or null. A return of 0 means the whole text was
 * one valid value, 1 that it was refused with a message. One test feeds it the output of
 * JsonWriter, so the two sides have to agree on escapes and numbers.
 */
#include "display/json_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "display/json_writer.h"

// The reader of the game's state line: every kind of value, and the texts
// it must refuse without reading past their end.

namespace {
TEST(JsonReader, ReadsEveryKindOfValue) {
  JsonValue v;
  std::string error;
  ASSERT_EQ(ReadJson(" {\"a\":[1,-2.5e1,true,false,null],\"b\":{\"c\":\"x\\\"y\\u00e9\\n\"},"
                     "\"a\":0} ",
                     v, error),
            0)
      << error;
  // The text has the key "a" twice. Finding the array, not the later 0, shows that the first one
  // wins.
  const JsonValue* a = JsonMember(v, "a");
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->Kind, JSON_ARRAY);
  ASSERT_EQ(a->Items.size(), 5u);
  EXPECT_EQ(a->Items[0].Number, 1);
  EXPECT_EQ(a->Items[1].Number, -25);
  EXPECT_EQ(a->Items[2].BoolFlag, 1);
  EXPECT_EQ(a->Items[3].Kind, JSON_BOOL);
  EXPECT_EQ(a->Items[3].BoolFlag, 0);
  EXPECT_EQ(a->Items[4].Kind, JSON_NULL);
  const JsonValue* c = JsonMember(*JsonMember(v, "b"), "c");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Text, "x\"y\xc3\xa9\n");
  EXPECT_EQ(JsonMember(v, "missing"), nullptr);
  // Looking for a member in an array gives null, just as a missing key does.
  EXPECT_EQ(JsonMember(*a, "a"), nullptr);
}

TEST(JsonReader, ReadsBackWhatTheWriterWrote) {
  JsonWriter w;
  JsonBeginObject(w);
  JsonKey(w, "text");
  JsonString(w, "quote \" backslash \\ tab \t");
  JsonKey(w, "n");
  JsonNumber(w, -0.125);
  JsonEndObject(w);
  JsonValue v;
  std::string error;
  ASSERT_EQ(ReadJson(w.Text, v, error), 0) << error;
  EXPECT_EQ(JsonMember(v, "text")->Text, "quote \" backslash \\ tab \t");
  // Equality holds because -0.125 is exact in binary and needs no more than the three decimals the
  // writer puts out.
  EXPECT_EQ(JsonMember(v, "n")->Number, -0.125);
}

TEST(JsonReader, RefusesMalformedText) {
  const char* bad[] = {
      "",          "{",          "[1,",  "{\"a\"}", "{\"a\":}", "[1 2]", "\"open", "\"\\x\"",
      "\"\\u12\"", "tru",        "nul",  "-",       "1 2",      "{} x",  "[,]",    "{,}",
      "\"a\x01\"", "{\"a\":1,}", "[1,]", "+1",      ".5",       "1e",    "{1:2}",  "\"\\u12g4\"",
  };
  for (const char* text : bad) {
    JsonValue v;
    std::string error;
    EXPECT_EQ(ReadJson(text, v, error), 1) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST(JsonReader, RefusesNestingDeeperThanItsLimit) {
  JsonValue v;
  std::string error;
  // The brackets are balanced, so depth is the only reason to refuse: MAX_JSON_READ_DEPTH levels
  // are read and one more is not.
  const std::string deep(MAX_JSON_READ_DEPTH + 1, '[');
  EXPECT_EQ(ReadJson(deep + std::string(MAX_JSON_READ_DEPTH + 1, ']'), v, error), 1);
  const std::string fits(MAX_JSON_READ_DEPTH, '[');
  EXPECT_EQ(ReadJson(fits + std::string(MAX_JSON_READ_DEPTH, ']'), v, error), 0) << error;
  // A million brackets end in the refusal, not in a full stack.
  EXPECT_EQ(ReadJson(std::string(1000000, '['), v, error), 1);
}
}  // namespace
