/*
 * Tests the checks a local web server applies to what a page sends before acting on it. They cover
 * the random token of a run, the Host and Origin headers, the names of saved games, and the
 * one-line request body that ParsePageAction turns into a PageAction. The checks are plain
 * functions without a running server, and the tables pair accepted input with near misses that
 * must fail.
 */
#include "display/web/request_checks.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {
TEST(RunToken, HoldsAHundredAndTwentyEightFreshBits) {
  std::set<std::string> seen;
  for (int i = 0; i < 20; ++i) {
    // One char more than the token, for the terminating NUL that the conversion to std::string
    // relies on.
    char token[RUN_TOKEN_CHARS + 1];
    ASSERT_EQ(MakeRunToken(token), 0);
    const std::string text = token;
    // 32 hex digits of 4 bits each make the 128 bits.
    ASSERT_EQ(text.size(), 32u);
    EXPECT_EQ(text.find_first_not_of("0123456789abcdef"), std::string::npos) << text;
    EXPECT_TRUE(seen.insert(text).second) << "token repeated: " << text;
  }
}

TEST(RunToken, OnlyTheWholeTokenMatches) {
  char token[RUN_TOKEN_CHARS + 1];
  ASSERT_EQ(MakeRunToken(token), 0);
  const std::string good = token;
  EXPECT_TRUE(TokenMatches(token, good));
  std::string upper = good;
  for (char& ch : upper) ch = static_cast<char>(std::toupper(ch));
  std::string flipped = good;
  // Picks a replacement that differs from whatever digit is there, so the copy is wrong in the
  // last place only.
  flipped[31] = flipped[31] == 'a' ? 'b' : 'a';
  std::string first = good;
  first[0] = first[0] == '0' ? '1' : '0';
  // A token made of digits alone has no upper-case form and would equal the good one; "x" then
  // takes its place so that the loop does not expect a valid token to fail.
  for (const std::string& bad : {std::string(), good.substr(0, 31), good + "0", flipped, first,
                                 std::string(32, '0'), upper == good ? std::string("x") : upper}) {
    EXPECT_FALSE(TokenMatches(token, bad)) << bad;
  }
}

TEST(RequestHeaders, HostMustNameThisServer) {
  struct Case {
    const char* Host;
    int Port;
    int Allowed;
  };
  const Case cases[] = {
      {"127.0.0.1:9999", 9999, 1},
      {"localhost:9999", 9999, 1},
      {"LocalHost:9999", 9999, 1},
      {"127.0.0.1:9998", 9999, 0},
      {"127.0.0.1", 9999, 0},
      {"127.0.0.1", 80, 1},
      {"evil.example:9999", 9999, 0},
      {"localhost.evil.example:9999", 9999, 0},
      {"127.0.0.2:9999", 9999, 0},
      {"[::1]:9999", 9999, 0},
      {"", 9999, 0},
      {"127.0.0.1:09999", 9999, 0},
      {"127.0.0.1:9999 ", 9999, 0},
      {"127.0.0.1:+9999", 9999, 0},
      {"0x7f000001:9999", 9999, 0},
      {"127.1:9999", 9999, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(HostIsAllowed(c.Host, c.Port), c.Allowed) << c.Host;
}

TEST(RequestHeaders, OriginMustBeThePagesOwn) {
  // A null pointer means that the header is absent, which is allowed; a header that is present but
  // empty is refused below.
  EXPECT_TRUE(OriginIsAllowed(nullptr, 9999));
  const std::string good[] = {"http://127.0.0.1:9999", "http://localhost:9999"};
  for (const std::string& origin : good) EXPECT_TRUE(OriginIsAllowed(&origin, 9999)) << origin;
  // The whole origin must match, scheme and port included, so a good origin followed by more text,
  // even a single slash, fails.
  const std::string bad[] = {"null",
                             "",
                             "http://127.0.0.1:9998",
                             "https://127.0.0.1:9999",
                             "http://evil.example",
                             "http://127.0.0.1:9999.evil.example",
                             "http://127.0.0.1:9999/",
                             "file://"};
  for (const std::string& origin : bad) EXPECT_FALSE(OriginIsAllowed(&origin, 9999)) << origin;
}

TEST(SaveNames, StayInTheGamesFolder) {
  const char* why = nullptr;
  // A dot may stand inside a name, but not first and not twice in a row. The long name here has 38
  // characters and passes; the one below has 42 and fails.
  for (const char* good :
       {"quicksave", "my-game_2", "a.b", "G", "x1234567890123456789012345678901234567"}) {
    EXPECT_TRUE(SaveNameIsOk(good, why)) << good;
  }
  for (const char* bad :
       {"", "../x", "a/b", "/etc/passwd", "..", "a..b", ".hidden", "-config", "two words", "a\\b",
        "caf\xc3\xa9", "x;rm", "a\tb", "x12345678901234567890123456789012345678901"}) {
    // Cleared for each name, so that a reason left by the one before cannot satisfy the check.
    why = nullptr;
    EXPECT_FALSE(SaveNameIsOk(bad, why)) << bad;
    EXPECT_NE(why, nullptr) << bad;
  }
}

TEST(PageActions, BecomeOneKnownActionOrAClearRefusal) {
  struct Case {
    const char* Body;
    PageActionKind Kind;
    const char* Text;
    int Number;
  };
  // Squares come back in upper case, while "pass" stays as typed. A move without a number gives
  // -1, which keeps it apart from an explicit 0; the stepping actions "back" and "forward" take a
  // count, and "back" alone means 1.
  const Case good[] = {
      {"move A3-C3", ACTION_MOVE, "A3-C3", -1},
      {"move a3-c3", ACTION_MOVE, "A3-C3", -1},
      {"move c5", ACTION_MOVE, "C5", -1},
      {"move pass", ACTION_MOVE, "pass", -1},
      {"move A3-C3 17", ACTION_MOVE, "A3-C3", 17},
      {"move pass 0", ACTION_MOVE, "pass", 0},
      {"new", ACTION_NEW, "", 1},
      {"undo", ACTION_UNDO, "", 1},
      {"back", ACTION_BACK, "", 1},
      {"back 3", ACTION_BACK, "", 3},
      {"forward 12", ACTION_FORWARD, "", 12},
      {"goto 0", ACTION_GOTO, "", 0},
      {"cont", ACTION_CONT, "", 1},
      {"stop", ACTION_STOP, "", 1},
      {"hint", ACTION_HINT, "", 1},
      {"save my-game", ACTION_SAVE, "my-game", 0},
      {"load quicksave", ACTION_LOAD, "quicksave", 0},
      {"level 2000", ACTION_LEVEL, "", 2000},
      {"level 40000000", ACTION_LEVEL, "", 40000000},
      {"level 2147483647", ACTION_LEVEL, "", 2147483647},
      {"players 2", ACTION_PLAYERS, "", 2},
      {"color b", ACTION_COLOR, "b", 0},
      {"analyse 1500", ACTION_ANALYSE, "", 1500},
      {"engine strong", ACTION_ENGINE, "strong", 0},
      {"engine classic", ACTION_ENGINE, "classic", 0},
      {"movetime 0", ACTION_MOVETIME, "", 0},
      {"movetime 60000", ACTION_MOVETIME, "", 60000},
  };
  for (const Case& c : good) {
    PageAction action;
    std::string error;
    ASSERT_TRUE(ParsePageAction(c.Body, action, error)) << c.Body << ": " << error;
    EXPECT_EQ(action.Kind, c.Kind) << c.Body;
    EXPECT_EQ(action.Text, c.Text) << c.Body;
    // For these four kinds the argument is in Text; the 0 in their rows is a filler and is not
    // compared.
    if (c.Kind != ACTION_SAVE && c.Kind != ACTION_LOAD && c.Kind != ACTION_COLOR &&
        c.Kind != ACTION_ENGINE) {
      EXPECT_EQ(action.Number, c.Number) << c.Body;
    }
  }
  // Several entries lie just past a limit: 2147483648 for level, where 2147483647 passes, and
  // 60001 for movetime, where 60000 passes. Others try to add a second command after a newline or
  // a blank. Separators are exactly one space, and command words are case-sensitive.
  const char* bad[] = {
      "",
      "quit",
      "/quit",
      "move",
      "move A3-C3\n/quit",
      "move A3-C3 /quit",
      "move A3-C3 1 2",
      "move A3-C3 -1",
      "move  5",
      "move A3C3",
      "move Z3-C3",
      "move A0-C3",
      "move /new",
      "move passing",
      "new now",
      "undo 2",
      "back -1",
      "back 0x10",
      "back 1001",
      "goto",
      "level",
      "level 2147483648",
      "level 99999999999",
      "analyse 1000001",
      "level 12a",
      "players 3",
      "save",
      "save ../x",
      "save a/b",
      "load /etc/passwd",
      "save a b",
      "hint\r",
      "color",
      "color white",
      "color x",
      "MOVE A3-C3",
      "move\tA3-C3",
      "analyse",
      "engine",
      "engine Strong",
      "engine fast",
      "movetime",
      "movetime 60001",
      "movetime -1",
  };
  for (const char* body : bad) {
    PageAction action;
    std::string error;
    EXPECT_FALSE(ParsePageAction(body, action, error)) << body;
    EXPECT_FALSE(error.empty()) << body;
  }
  PageAction action;
  std::string error;
  // These 305 bytes are no valid move either; the message shows that the length is what gets
  // reported.
  EXPECT_FALSE(ParsePageAction("move " + std::string(300, 'A'), action, error));
  EXPECT_EQ(error, "The request is too long.");
  // A name typed with a space is told what a name may hold.
  EXPECT_FALSE(ParsePageAction("save my game", action, error));
  // Searching backwards from position 0 can match only at the start, so the rest of the message is
  // free to change.
  EXPECT_EQ(error.rfind("A name may hold only letters", 0), 0u) << error;
}
}  // namespace
