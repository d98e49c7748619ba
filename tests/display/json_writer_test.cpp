/*
 * Drives JsonWriter through its free functions and compares the text collected in Text with the
 * exact JSON expected. Callers never write a comma themselves: the writer works out from the calls
 * so far whether one is due. Each Begin needs its End, and Depth is back at 0 once they balance.
 */
#include "display/json_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

// The commas and escapes of everything the display sends to a page.

namespace {
// One sequence of writer calls, run on a fresh writer, with the text it must give; Name only
// labels a failure.
struct WriterCase {
  const char* Name;
  std::function<void(JsonWriter&)> Write;
  const char* Expected;
};

TEST(JsonWriter, PutsCommasBetweenMembersAndElementsOnly) {
  const WriterCase cases[] = {
      {"empty object", [](JsonWriter& w) { JsonBeginObject(w), JsonEndObject(w); }, "{}"},
      {"empty array", [](JsonWriter& w) { JsonBeginArray(w), JsonEndArray(w); }, "[]"},
      {"members",
       [](JsonWriter& w) {
         JsonBeginObject(w);
         JsonKey(w, "a");
         JsonInt(w, -3);
         JsonKey(w, "b");
         JsonBool(w, 1);
         JsonKey(w, "c");
         JsonNull(w);
         JsonEndObject(w);
       },
       "{\"a\":-3,\"b\":true,\"c\":null}"},
      {"nested arrays",
       [](JsonWriter& w) {
         JsonBeginArray(w);
         for (int i = 0; i < 2; ++i) {
           JsonBeginArray(w);
           JsonInt(w, i);
           JsonInt(w, i + 1);
           JsonEndArray(w);
         }
         // An empty array after other elements needs a comma before it but none inside, hence
         // "[1,2],[]".
         JsonBeginArray(w);
         JsonEndArray(w);
         JsonEndArray(w);
       },
       "[[0,1],[1,2],[]]"},
      {"objects in an object",
       [](JsonWriter& w) {
         JsonBeginObject(w);
         JsonKey(w, "x");
         JsonBeginObject(w);
         JsonKey(w, "y");
         JsonBeginArray(w);
         JsonEndArray(w);
         JsonEndObject(w);
         JsonKey(w, "z");
         JsonBool(w, 0);
         JsonEndObject(w);
       },
       "{\"x\":{\"y\":[]},\"z\":false}"},
      {"raw value",
       [](JsonWriter& w) {
         JsonBeginObject(w);
         JsonKey(w, "a");
         JsonInt(w, 1);
         JsonKey(w, "play");
         // Raw text goes in as it is, without quotes or escapes, so it must already be valid JSON.
         JsonRaw(w, "{\"b\":[2]}");
         JsonEndObject(w);
       },
       "{\"a\":1,\"play\":{\"b\":[2]}}"},
      {"numbers",
       [](JsonWriter& w) {
         JsonBeginArray(w);
         JsonNumber(w, 1.25);
         JsonNumber(w, -1000.0);
         // JSON has no spelling for NaN or infinity, so both become null, while finite numbers get
         // three decimals.
         JsonNumber(w, std::nan(""));
         JsonNumber(w, HUGE_VAL);
         JsonEndArray(w);
       },
       "[1.250,-1000.000,null,null]"},
  };
  for (const WriterCase& c : cases) {
    JsonWriter w;
    c.Write(w);
    EXPECT_EQ(w.Text, c.Expected) << c.Name;
    EXPECT_EQ(w.Depth, 0) << c.Name;
  }
}

TEST(JsonWriter, EscapesEveryTextSoThatItStaysOneString) {
  const struct {
    std::string Text;
    const char* Expected;
  } cases[] = {
      {"Say \"hi\" \\o/", "\"Say \\\"hi\\\" \\\\o/\""},
      {"two\nlines\r\t", "\"two\\nlines\\u000d\\u0009\""},
      {std::string("nul\0here", 8), "\"nul\\u0000here\""},
      {"\x7f\xc3\xa9", "\"\\ufffd\\ufffd\\ufffd\""},
      {"</script>", "\"</script>\""},
      {"", "\"\""},
  };
  for (const auto& c : cases) {
    JsonWriter w;
    JsonBeginObject(w);
    JsonKey(w, "k");
    JsonString(w, c.Text);
    JsonEndObject(w);
    EXPECT_EQ(w.Text, std::string("{\"k\":") + c.Expected + "}") << c.Text;
  }
}

TEST(JsonWriter, EscapesKeysToo) {
  JsonWriter w;
  JsonBeginObject(w);
  JsonKey(w, "a\"b");
  JsonInt(w, 0);
  JsonEndObject(w);
  EXPECT_EQ(w.Text, "{\"a\\\"b\":0}");
}

TEST(JsonWriter, WritesDeepNestingFlatRatherThanPastItsMarks) {
  JsonWriter w;
  // Opens four arrays more than MAX_JSON_DEPTH. The closing calls must still bring Depth back to
  // 0.
  for (int i = 0; i < MAX_JSON_DEPTH + 4; ++i) JsonBeginArray(w);
  JsonInt(w, 1);
  for (int i = 0; i < MAX_JSON_DEPTH + 4; ++i) JsonEndArray(w);
  EXPECT_EQ(w.Depth, 0);
  // Two brackets for each array and the single digit: nothing is dropped past the limit, and no
  // stray comma appears.
  EXPECT_EQ(w.Text.size(), static_cast<size_t>(2 * (MAX_JSON_DEPTH + 4) + 1));
}
}  // namespace
