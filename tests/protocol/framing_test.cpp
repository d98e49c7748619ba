/*
 * Checks the text framing by tables of literal input and output, without starting a program. A raw
 * line is first cleaned, then split into id, name and arguments, and a reply is built from an id
 * and a text. An id of -1 stands for none in both directions, reading and replying.
 */
#include "protocol/framing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(CleanCommandLine, DropsControlsReadsTabsAsBlanksAndCutsComments) {
  // The literal with \x7f is split in two because the hex escape would otherwise take the
  // following e as one more digit.
  struct Case {
    const char* raw;
    const char* cleaned;
  } cases[] = {
      {"name", "name"},
      {"1\tname\r", "1 name"},
      {"na\x01m\x7f"
       "e",
       "name"},
      {"# only a comment", ""},
      {"play white F3 # the centre", "play white F3 "},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CleanCommandLine(c.raw), c.cleaned) << c.raw;
}

TEST(SplitCommandLine, ReadsTheIdTheNameAndTheArguments) {
  struct Case {
    const char* line;
    bool command;
    long long id;
    const char* name;
    std::vector<std::string> arguments;
  } cases[] = {
      {"name", true, -1, "name", {}},
      {"  12   play  white  F3 ", true, 12, "play", {"white", "F3"}},
      {"0 quit", true, 0, "quit", {}},
      {"7", true, 7, "", {}},
      {"   ", false, -1, "", {}},
      {"", false, -1, "", {}},
      // Not an id: a sign, a letter, or more digits than any id has.
      {"-1 name", true, -1, "-1", {"name"}},
      {"1a name", true, -1, "1a", {"name"}},
      {"1234567890 name", true, -1, "1234567890", {"name"}},
      {"123456789 name", true, 123456789, "name", {}},
  };
  for (const Case& c : cases) {
    CommandLine command;
    // 99 is no expected id, so a line without one passes only if the call itself writes -1.
    command.Id = 99;
    EXPECT_EQ(SplitCommandLine(c.line, command), c.command) << c.line;
    if (!c.command) continue;
    EXPECT_EQ(command.Id, c.id) << c.line;
    EXPECT_EQ(command.Name, c.name) << c.line;
    EXPECT_EQ(command.Arguments, c.arguments) << c.line;
  }
}

TEST(Replies, EndWithOneEmptyLineAndCarryTheId) {
  EXPECT_EQ(SuccessReply(-1, ""), "=\n\n");
  EXPECT_EQ(SuccessReply(-1, "2"), "= 2\n\n");
  EXPECT_EQ(SuccessReply(4, ""), "=4\n\n");
  EXPECT_EQ(SuccessReply(4, "a\nb"), "=4 a\nb\n\n");
  EXPECT_EQ(FailureReply(-1, "bad_value", "level >= 0"), "? bad_value level >= 0\n\n");
  EXPECT_EQ(FailureReply(3, "illegal_move", "Error: Move source is not free !\n"),
            "?3 illegal_move Error: Move source is not free !\n\n");
}

// Two line feeds in a row end a reply. An empty line in the text is therefore sent as one blank,
// while a line feed at its end merges into the ending.
TEST(Replies, NeverEndEarlyOnAnEmptyLineInside) {
  EXPECT_EQ(SuccessReply(1, "a\n\nb\n"), "=1 a\n \nb\n\n");
  EXPECT_EQ(SuccessReply(1, "a\n\n\nb"), "=1 a\n \n \nb\n\n");
}

}  // namespace
