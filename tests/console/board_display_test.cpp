/*
 * Checks the text that the board display writes to standard output and standard error, byte for
 * byte where colours matter. PrintPosition, PrintScore and SetColor run under gtest's stream
 * capture, and their output is compared either raw or with the escape sequences stripped.
 * Positions are generated empty, filled through SetCell or by writing to Board directly, or read
 * from text pictures. The display settings in GlobCfg and the NO_COLOR environment variable are
 * process-wide, so they must be set before the printing call they are meant to affect. A
 * pseudo-terminal stands in for the capture where output to a real terminal has to be seen.
 */
#include "console/board_display.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>

#include "rules/start_position.h"
#include "rules/test_board.h"

namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStderr;
using ::testing::internal::GetCapturedStdout;

// The capture sends standard output to a temporary file, so PrintPosition does not see a terminal
// here. gtest allows one capture per stream at a time, so do not call this while standard output
// is already being captured.
std::string Printed(const Position& p) {
  CaptureStdout();
  PrintPosition(p);
  return GetCapturedStdout();
}

// Removes colour sequences only: ESC, an opening bracket, digits or semicolons, then m. Any other
// control sequence would stay and make a layout comparison fail.
std::string WithoutEscapes(const std::string& text) {
  return std::regex_replace(text, std::regex("\033\\[[0-9;]*m"), "");
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(BoardDisplay, SetColorWritesTheSequenceOfEachCode) {
  const char* const expected[17] = {"30m",   "1;31m", "1;32m", "1;33m", "1;34m", "1;35m",
                                    "1;36m", "1;37m", "40m",   "47m",   "41m",   "42m",
                                    "43m",   "44m",   "45m",   "46m",   "0m"};
  // The code is the index into the table, and the entry is what follows ESC and the bracket; code
  // 1, for instance, has to give ESC[1;31m.
  for (int code = 0; code <= 16; ++code) {
    CaptureStdout();
    SetColor(code);
    EXPECT_EQ(GetCapturedStdout(), std::string("\033[") + expected[code]) << "code " << code;
  }
}

TEST(BoardDisplayDeathTest, SetColorRefusesCodesOutsideTheTable) {
  // The two values lie just outside the valid range 0 to 16. SetColor ends the process, so gtest
  // runs the call in a child and matches the pattern against the child's standard error.
  for (int code : {-1, 17})
    EXPECT_EXIT(SetColor(code), ::testing::ExitedWithCode(1),
                "^SetColor: Error in calling parameter value\n$");
}

class PrintBoard : public RulesTest {};

// The picture of the default empty board, escape sequences left out.
const char* const EMPTY_BOARD =
    "WHITE is moving\n"
    "5         0.  0.  0.  0.  0.  0.  0.  0.  0.          \n"
    "4       0.  0.  0.  0.  0.  0.  0.  0.  0.  0.        \n"
    "3     0.  0.  0.  0.  0.  0.  0.  0.  0.  0.  0.      \n"
    "2       0.  0.  0.  0.  0.  0.  0.  0.  0.  0.        \n"
    "1         0.  0.  0.  0.  0.  0.  0.  0.  0.          \n"
    "------------------------------------------------------\n"
    "             A   B   C   D   E   F   G   H   I   J   K\n";

TEST_F(PrintBoard, DefaultEmptyBoardLayout) {
  Position p;
  GenerateEmptyStartPosition(p, CurrentBoardShape());
  EXPECT_EQ(WithoutEscapes(Printed(p)), EMPTY_BOARD);
}

TEST_F(PrintBoard, DefaultEmptyBoardColours) {
  Position p;
  GenerateEmptyStartPosition(p, CurrentBoardShape());
  // Reset, black foreground, white background: the state restored after each row, so that the
  // colours of one row do not leak into the next.
  const std::string base = "\033[0m\033[30m\033[47m";
  const std::string cell = "\033[1;32m\033[30m 0. ";
  const std::string off = "    ";
  std::string expected = "WHITE is moving\033[47m\n";
  // Width of the top row: 1 for the digit, 8 blanks, 9 cells of 4, 8 blanks and 1 more, which
  // makes 54. The sequence for the next line comes after the line feed, not before it.
  expected += base + "5" + "" + off + off + Repeat(cell, 9) + "        " + " \n" + base;
  expected += base + "4" + "  " + off + Repeat(cell, 10) + "      " + " \n" + base;
  expected += base + "3" + "    " + Repeat(cell, 11) + "    " + " \n" + base;
  expected += base + "2" + "      " + Repeat(cell, 10) + off + "  " + " \n" + base;
  expected += base + "1" + "        " + Repeat(cell, 9) + off + off + "" + " \n" + base;
  // The rule is as wide as a row: 4 * 11 + 2 * 5 = 54.
  expected += std::string(54, '-') + "\n";
  expected += "             A   B   C   D   E   F   G   H   I   J   K\033[0m\n";
  EXPECT_EQ(Printed(p), expected);
}

// One stack and its expected drawing: colour sequence, height in two places and owner symbol. The
// blank that closes the cell is left out and added by the test.
struct CellCase {
  const char* name;
  Cell cell;
  const char* drawn;
};

class CellDrawing : public RulesTest, public ::testing::WithParamInterface<CellCase> {};

// F3 is the sixth space of the middle row; the space before it (E3) is empty.
TEST_P(CellDrawing, ColoursAndSymbolFollowOwnerAndLifeStone) {
  Position p = EmptyPosition();
  p.Board[5][2] = GetParam().cell;
  const std::string out = Printed(p);
  const std::string emptyBefore = "\033[1;32m\033[30m 0. ";
  // Including both empty neighbours proves that the stack's colour ends with its cell, since the
  // next cell has to set its own colour again.
  EXPECT_NE(out.find(emptyBefore + GetParam().drawn + " " + emptyBefore), std::string::npos) << out;
}

INSTANTIATE_TEST_SUITE_P(
    Owners, CellDrawing,
    ::testing::Values(CellCase{"White", {3, 0, WHITE}, "\033[1;37m 3+"},
                      CellCase{"WhiteWithLife", {4, 1, WHITE}, "\033[1;33m 4*"},
                      CellCase{"Black", {1, 0, BLACK}, "\033[0m\033[30m\033[47m 1#"},
                      CellCase{"BlackWithLife", {2, 1, BLACK}, "\033[1;34m 2@"},
                      CellCase{"Life", {1, 1, LIFE}, "\033[1;31m 1%"},
                      CellCase{"TallStack", {12, 0, WHITE}, "\033[1;37m12+"}),
    [](const ::testing::TestParamInfo<CellCase>& info) { return std::string(info.param.name); });

TEST_F(PrintBoard, BlackToMoveIsAnnounced) {
  Position p;
  GenerateEmptyStartPosition(p, CurrentBoardShape());
  p.ActivePlayer = BLACK;
  EXPECT_EQ(Printed(p).rfind("BLACK is moving\033[47m\n", 0), 0u);
}

TEST_F(PrintBoard, SingleDisplayCharacterReplacesEverySymbol) {
  GlobCfg.SingleDispCharFlag = 1;
  GlobCfg.SingleDispChar = 'o';
  Position p;
  GenerateEmptyStartPosition(p, CurrentBoardShape());
  // Row 0 is the top row, labelled 5, and its first space has x = 2. These three stacks therefore
  // fill the first three cells of that row.
  SetCell(p, 2, 0, "L");
  SetCell(p, 3, 0, "W2");
  SetCell(p, 4, 0, "B");
  const std::string out = WithoutEscapes(Printed(p));
  const std::string topRow = "5         1o  2o  1o  0o  0o  0o  0o  0o  0o          \n";
  // The title "WHITE is moving" and its line feed take 16 characters, so the top row begins at
  // offset 16. Heights stay visible; only the symbol after them changes.
  EXPECT_EQ(out.substr(16, topRow.size()), topRow);
  EXPECT_NE(Printed(p).find("\033[1;31m 1o"), std::string::npos);  // colours stay
}

TEST_F(PrintBoard, HeightOfAHundredShiftsTheRestOfItsRow) {
  Position p;
  GenerateEmptyStartPosition(p, CurrentBoardShape());
  // A height has two places, so 100 needs one more than its cell offers. Nothing is cut off: the
  // following cells move right by one and the line becomes 55 characters wide.
  SetCell(p, 0, 2, "w100");
  const std::string out = WithoutEscapes(Printed(p));
  EXPECT_NE(out.find("\n3    100*  0.  0.  0.  0.  0.  0.  0.  0.  0.  0.      \n"),
            std::string::npos)
      << out;
}

// Each line of a board of X columns and Y rows is
// 4X + 2Y characters wide.
TEST_F(PrintBoard, EveryLineOfTheLargestBoardHasTheSameWidth) {
  GlobCfg.BoardXDim = 15;
  GlobCfg.BoardYDim = 9;
  Position p;
  GenerateEmptyStartPosition(p, CurrentBoardShape());
  const std::string out = WithoutEscapes(Printed(p));
  // Skips the title line, which does not share the width of the board lines.
  size_t start = out.find('\n') + 1;
  int lines = 0;
  while (start < out.size()) {
    const size_t end = out.find('\n', start);
    // For 15 columns and 9 rows this is 60 + 18 = 78 characters.
    EXPECT_EQ(end - start, 4u * 15 + 2 * 9) << "line " << lines;
    start = end + 1;
    ++lines;
  }
  // Nine rows, the rule and the line of column letters.
  EXPECT_EQ(lines, 11);
  EXPECT_NE(out.find("\n9                 0."), std::string::npos);
}

TEST_F(PrintBoard, FaultyOwnerIsReportedAndTheHeightStillPrinted) {
  Position p;
  GenerateEmptyStartPosition(p, CurrentBoardShape());
  // 7 is no valid owner. The complaint goes to standard error, captured separately, while the cell
  // keeps its height and merely lacks a symbol.
  p.Board[5][2] = Cell{2, 0, 7};
  CaptureStderr();
  const std::string out = WithoutEscapes(Printed(p));
  EXPECT_EQ(GetCapturedStderr(), "Error: Position data is faulty !\n");
  EXPECT_NE(out.find("0.  2"), std::string::npos);
}

struct ScoreCase {
  const char* name;
  const char* picture;
  const char* line;
};

class ScoreLine : public RulesTest, public ::testing::WithParamInterface<ScoreCase> {};

TEST_P(ScoreLine, PrintsScoreOrResult) {
  // The expected lines show that the score adds up stack heights by owner: w4 and B give 4:1. A
  // life stone standing alone counts for neither side, as in the 5:3 case.
  const Position p = PositionFromPicture(GetParam().picture);
  CaptureStdout();
  PrintScore(p);
  EXPECT_EQ(GetCapturedStdout(), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Games, ScoreLine,
    ::testing::Values(ScoreCase{"Running", R"(
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  w4 B  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .)",
                                "The game has NOT ended yet (current score: 4:1)\n"},
                      ScoreCase{"Standoff", R"(
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  w12 . .  .  .  b12 .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .)",
                                "The game ended 12:12 (standoff)\n"},
                      ScoreCase{"WhiteWins", R"(
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  w5 .  L  .  B3 .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .)",
                                "The game ended 5:3 (WHITE wins)\n"},
                      ScoreCase{"BlackWins", R"(
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  W  .  .  .  b3 .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .)",
                                "The game ended 1:3 (BLACK wins)\n"}),
    [](const ::testing::TestParamInfo<ScoreCase>& info) { return std::string(info.param.name); });

// Prints p with standard output on a pseudo-terminal in raw mode, so that
// the bytes arrive as written, line feeds included.
std::string PrintedAtTerminal(const Position& p) {
  // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test process.
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  EXPECT_GE(master, 0);
  EXPECT_EQ(grantpt(master), 0);
  EXPECT_EQ(unlockpt(master), 0);
  const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  EXPECT_GE(slave, 0);
  termios raw{};
  tcgetattr(slave, &raw);
  cfmakeraw(&raw);
  tcsetattr(slave, TCSANOW, &raw);

  // Text still buffered belongs to the old output and must leave before the descriptor is
  // switched.
  std::fflush(stdout);
  const int savedOut = dup(STDOUT_FILENO);
  dup2(slave, STDOUT_FILENO);
  PrintPosition(p);
  // Without this flush the board could remain in the stdio buffer and go to the restored output
  // instead. Reading starts only after printing has finished, so the board must fit into the
  // terminal's own buffer.
  std::fflush(stdout);
  dup2(savedOut, STDOUT_FILENO);
  close(savedOut);
  close(slave);

  std::string out;
  char buffer[4096];
  pollfd ready{master, POLLIN, 0};
  // Stops when nothing arrives for 200 ms, or when only a hang-up is reported because the slave
  // side is closed.
  while (poll(&ready, 1, 200) > 0 && (ready.revents & POLLIN) != 0) {
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    out.append(buffer, static_cast<size_t>(n));
  }
  close(master);
  return out;
}

// Sets NO_COLOR for one test (nullptr: unset) and puts back what was there.
class NoColor : public RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    const char* old = std::getenv("NO_COLOR");
    hadValue_ = old != nullptr;
    // The text is copied because later setenv or unsetenv calls may invalidate the pointer from
    // getenv. The separate flag keeps an empty value distinct from an unset one.
    if (hadValue_) oldValue_ = old;
  }
  void TearDown() override {
    if (hadValue_)
      setenv("NO_COLOR", oldValue_.c_str(), 1);
    else
      unsetenv("NO_COLOR");
    RulesTest::TearDown();
  }
  static void Set(const char* value) {
    if (value == nullptr)
      unsetenv("NO_COLOR");
    else
      setenv("NO_COLOR", value, 1);
  }

 private:
  bool hadValue_ = false;
  std::string oldValue_;
};

TEST_F(NoColor, TerminalShowsTheSameLayoutWithoutEscapes) {
  Position p;
  GenerateEmptyStartPosition(p, CurrentBoardShape());
  Set(nullptr);
  const std::string coloured = Printed(p);
  // Makes sure there are escapes to lose; otherwise the plain comparison below would prove
  // nothing.
  ASSERT_NE(coloured.find('\033'), std::string::npos);

  // Set and not empty, at a terminal: plain text, every blank in its place.
  Set("1");
  EXPECT_EQ(PrintedAtTerminal(p), EMPTY_BOARD);
  // Unset or empty, at a terminal: the colours as always.
  for (const char* value : {static_cast<const char*>(nullptr), ""}) {
    Set(value);
    // The coloured text came from a file capture, so this also shows that without NO_COLOR a
    // terminal and a file receive the same bytes.
    EXPECT_EQ(PrintedAtTerminal(p), coloured) << (value == nullptr ? "unset" : "empty");
  }
}

TEST_F(NoColor, OutputThatIsNoTerminalLosesItsEscapesToo) {
  Position p;
  GenerateEmptyStartPosition(p, CurrentBoardShape());
  SetCell(p, 5, 2, "b2");
  Set(nullptr);
  const std::string coloured = Printed(p);
  Set("1");
  // The same process has just printed in colour, so the variable must be looked up again for later
  // output and not remembered from the first call.
  const std::string plain = Printed(p);
  EXPECT_EQ(plain.find('\033'), std::string::npos);
  EXPECT_EQ(plain, PrintedAtTerminal(p));
  EXPECT_NE(plain.find(" 2@ "), std::string::npos);
  CaptureStdout();
  SetColor(4);
  EXPECT_EQ(GetCapturedStdout(), "");
  // Empty counts as unset.
  Set("");
  EXPECT_EQ(Printed(p), coloured);
}

TEST_F(PrintBoard, ScoreDuringSetupIsTheRunningScore) {
  Position p;
  GenerateEmptyStartPosition(p, CurrentBoardShape());
  SetCell(p, 5, 2, "L");
  SetCell(p, 6, 2, "W");
  // A nonzero SetupCount means that stones are still being placed, so no result may be announced.
  // The life stone adds nothing, hence 1:0.
  p.SetupCount = 1;
  CaptureStdout();
  PrintScore(p);
  EXPECT_EQ(GetCapturedStdout(), "The game has NOT ended yet (current score: 1:0)\n");
}

}  // namespace
