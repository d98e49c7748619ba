/*
 * Tests the text helpers with tables of inputs and expected results. The string helpers change
 * their argument in place, so each case works on a copy and the table entry remains for the
 * failure message. The two scanners return whether a number was found and give its value through a
 * reference, which is compared only on success.
 */
#include "base/text.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

struct TextCase {
  std::string in, out;
};

TEST(Text, AddExtensionToString) {
  struct Case {
    std::string text, extension, result;
  } cases[] = {{"quicksave", ".klg", "quicksave.klg"},
               {"game.klg", ".klg", "game.klg"},
               {"game.KLG", ".klg", "game.KLG.klg"},
               {"", ".klg", ".klg"},
               {"klg", ".klg", "klg.klg"},
               {".klg", ".klg", ".klg"},
               {"a.klg.txt", ".klg", "a.klg.txt.klg"}};
  // The extension is compared with case and only at the very end, so "game.KLG" and "a.klg.txt"
  // both get another one, while ".klg" alone is complete.
  for (const Case& c : cases) {
    std::string text = c.text;
    AddExtensionToString(text, c.extension);
    EXPECT_EQ(text, c.result) << "'" << c.text << "'";
  }
}

// Only space, tab and line feed are trimmed; a carriage return stays.
TEST(Text, EatLeadingAndTrailingWhitespace) {
  const TextCase cases[] = {{"  \tA1-B2 \n", "A1-B2"}, {" \t\n \n", ""}, {"", ""},
                            {"A1\r\n", "A1\r"},        {"\rA1", "\rA1"}, {"a  b", "a  b"},
                            {"\v A1 \f", "\v A1 \f"}};
  for (const TextCase& c : cases) {
    std::string text = c.in;
    EatLeadingAndTrailingWhitespace(text);
    EXPECT_EQ(text, c.out) << "'" << c.in << "'";
  }
}

// The word goes together with the blanks around it, and blanks at the end of the rest go too:
// "load\tgame \n" leaves "game". A carriage return does not end a word, so "a\rb" is removed
// whole.
TEST(Text, DelFirstWord) {
  const TextCase cases[] = {
      {"PASS", ""},  {"  PASS  A3-A4", "A3-A4"}, {"A1  B2 C3", "B2 C3"}, {"", ""},
      {"  \t ", ""}, {"load\tgame \n", "game"},  {"a\rb c", "c"}};
  for (const TextCase& c : cases) {
    std::string text = c.in;
    DelFirstWord(text);
    EXPECT_EQ(text, c.out) << "'" << c.in << "'";
  }
}

// The prefix chooses the base, so "010" is 8 and "0x1F" is 31. Text after the number is ignored,
// and a number beyond the int range becomes the nearest limit instead of failing.
TEST(Text, ScanIntegerReadsDecimalHexAndOctal) {
  struct Case {
    const char* text;
    bool ok;
    int value;
  } cases[] = {{"42", true, 42},
               {"  -7", true, -7},
               {"+5", true, 5},
               {"0x1F", true, 31},
               {"0X10", true, 16},
               {"010", true, 8},
               {"0", true, 0},
               {"12abc", true, 12},
               {"9 9", true, 9},
               {"abc", false, 0},
               {"", false, 0},
               {"-", false, 0},
               {"99999999999", true, INT_MAX},
               {"-99999999999", true, INT_MIN}};
  for (const auto& c : cases) {
    int value = 0;
    EXPECT_EQ(ScanInteger(c.text, value), c.ok) << "'" << c.text << "'";
    if (c.ok) {
      EXPECT_EQ(value, c.value) << "'" << c.text << "'";
    }
  }
}

// The same scan, with numbers beyond the int range kept as they are.
TEST(Text, ScanLongIntegerKeepsNumbersBeyondAnInt) {
  struct Case {
    const char* text;
    bool ok;
    long long value;
    int stop;
  } cases[] = {{"99999999999", true, 99999999999LL, 11},
               {"-99999999999x", true, -99999999999LL, 12},
               {" 0x80000000", true, 2147483648LL, 11},
               {"2147483647", true, 2147483647LL, 10},
               {"017", true, 15, 3},
               {"high", false, 0, 0},
               {"", false, 0, 0}};
  for (const auto& c : cases) {
    long long value = 0;
    const char* end = nullptr;
    EXPECT_EQ(ScanLongInteger(c.text, value, &end), c.ok) << "'" << c.text << "'";
    // The end pointer must stand just after the number: a blank, "0x" and eight digits give 11.
    // Without a number it must point at the start of the text.
    EXPECT_EQ(end - c.text, c.stop) << "'" << c.text << "'";
    if (c.ok) {
      EXPECT_EQ(value, c.value) << "'" << c.text << "'";
    }
  }
}

}  // namespace
