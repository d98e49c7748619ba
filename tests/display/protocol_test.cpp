/*
 * Pins down the text protocol that drives the display, in the two steps its bytes go through. A
 * LineReader cuts the incoming stream at newlines and keeps an unfinished line between feeds;
 * ParseDisplayLine then turns one line into a DisplayCommand whose Kind says which fields count.
 * The parser tests go through Parse, the reader tests through Split, which delivers the bytes in
 * small pieces. A refused line yields BAD_LINE with a reason, while an overlong one is skipped and
 * counted.
 */
#include "display/watch/protocol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {
// The size goes along with the pointer, so a NUL inside the line still reaches the parser. A
// literal argument becomes a temporary string that is gone after the call, so a Text read later
// must not point into it.
DisplayCommand Parse(const std::string& line) { return ParseDisplayLine(line.data(), line.size()); }

struct MoveLineCase {
  const char* line;
  DisplayCommandKind kind;
  DisplayMove move;
};

// GoogleTest prints a failing parameter through this operator; without it the case would show up
// as raw bytes.
std::ostream& operator<<(std::ostream& out, const MoveLineCase& c) { return out << c.line; }

class MoveLines : public ::testing::TestWithParam<MoveLineCase> {};

TEST_P(MoveLines, CarryTheirCoordinates) {
  const DisplayCommand command = Parse(GetParam().line);
  ASSERT_EQ(command.Kind, GetParam().kind) << GetParam().line;
  EXPECT_EQ(command.Move.FromX, GetParam().move.FromX);
  EXPECT_EQ(command.Move.FromY, GetParam().move.FromY);
  EXPECT_EQ(command.Move.ToX, GetParam().move.ToX);
  EXPECT_EQ(command.Move.ToY, GetParam().move.ToY);
}

// A pair of -1 stands for a missing position: L may lack its start or both ends, N its start. The
// M lines name two real cells. RefusesBadLines holds the counterparts, such as a start that is
// only half missing.
INSTANTIATE_TEST_SUITE_P(Lines, MoveLines,
                         ::testing::Values(MoveLineCase{"L 0 2 2 2", LAST_MOVE, {0, 2, 2, 2}},
                                           MoveLineCase{"L -1 -1 2 0", LAST_MOVE, {-1, -1, 2, 0}},
                                           MoveLineCase{
                                               "L -1 -1 -1 -1", LAST_MOVE, {-1, -1, -1, -1}},
                                           MoveLineCase{"N 10 2 6 2", NEXT_MOVE, {10, 2, 6, 2}},
                                           MoveLineCase{"N -1 -1 14 8", NEXT_MOVE, {-1, -1, 14, 8}},
                                           MoveLineCase{"M 0 2 2 2", STACK_MOVE, {0, 2, 2, 2}},
                                           MoveLineCase{"M 14 0 0 8", STACK_MOVE, {14, 0, 0, 8}}));

// The fields are x, y, height, owner and life flag. Owner digits 0 to 3 mean WHITE, BLACK, LIFE
// and EMPTY, so "S 0 2 0 3 0" is an empty cell at x 0, y 2. The third case sits on the upper
// bounds 14, 8 and 135; 15, 9 and 136 are refused further down.
TEST(ProtocolReader, ReadsCellLines) {
  const struct {
    const char* line;
    int x, y, height, owner, life;
  } cases[] = {
      {"S 2 0 1 2 1", 2, 0, 1, LIFE, 1},
      {"S 0 2 0 3 0", 0, 2, 0, EMPTY, 0},
      {"S 14 8 135 1 1", 14, 8, 135, BLACK, 1},
      {"S 5 2 3 0 0", 5, 2, 3, WHITE, 0},
  };
  for (const auto& c : cases) {
    const DisplayCommand command = Parse(c.line);
    ASSERT_EQ(command.Kind, SET_CELL) << c.line;
    EXPECT_EQ(command.X, c.x) << c.line;
    EXPECT_EQ(command.Y, c.y) << c.line;
    EXPECT_EQ(command.Height, c.height) << c.line;
    EXPECT_EQ(command.Owner, c.owner) << c.line;
    EXPECT_EQ(command.LifeFlag, c.life) << c.line;
  }
}

TEST(ProtocolReader, ReadsSingleLetterLines) {
  EXPECT_EQ(Parse("C").Kind, CLEAR_BOARD);
  EXPECT_EQ(Parse("D").Kind, END_OF_UPDATE);
  EXPECT_EQ(Parse("Q").Kind, QUIT_GAME);
  // One trailing carriage return is tolerated, while a trailing blank, as in "D ", makes the line
  // bad.
  EXPECT_EQ(Parse("D\r").Kind, END_OF_UPDATE);
}

// The text starts right after the T without a separator, so both blanks of "T  two" belong to it.
// A bare T is a valid line with an empty text.
TEST(ProtocolReader, TakesTheStatusTextAsSent) {
  const struct {
    const char* line;
    const char* text;
  } cases[] = {
      {"TMove (0/0) WHITE is moving", "Move (0/0) WHITE is moving"},
      {"TMove (57/57) Game finished!  SCORE: 12:9", "Move (57/57) Game finished!  SCORE: 12:9"},
      {"T", ""},
      {"T  two \"quoted\" blanks\\ ", "  two \"quoted\" blanks\\ "},
  };
  for (const auto& c : cases) {
    const DisplayCommand command = Parse(c.line);
    ASSERT_EQ(command.Kind, STATUS_TEXT) << c.line;
    EXPECT_STREQ(command.Text, c.text);
  }
  // The T counts towards MAX_DISPLAY_LINE, which leaves one byte less for the text.
  const std::string longest = "T" + std::string(MAX_DISPLAY_LINE - 1, 'x');
  EXPECT_EQ(std::strlen(Parse(longest).Text), static_cast<size_t>(MAX_DISPLAY_LINE - 1));
}

TEST(ProtocolReader, RefusesBadLines) {
  // The entries are std::string because the last one holds a NUL and needs an explicit length. For
  // cells, the fields must also agree with each other: EMPTY goes with height 0 and no life flag,
  // and a LIFE owner needs the flag, so "S 0 0 2 2 0" fails although each number is in range.
  const std::string bad[] = {
      "",                       // empty
      "X 1 2",                  // unknown letters
      "c",                      //
      "Cx",                     //
      "S1 2 3 0 0",             //
      "C 1",                    // wrong field counts
      "D ",                     //
      "L 1 2 3",                //
      "L 1 2 3 4 5",            //
      "M 1 2 3",                //
      "S 1 2 1 0",              //
      "S 1 2 1 0 0 1",          //
      "L 1 2 3 4 ",             // blanks out of place
      "L  1 2 3 4",             //
      "M 1 a 3 4",              // not numbers
      "S 1 2 +1 0 0",           //
      "S 1 2 1- 0 0",           //
      "S 1 2 99999999999 0 0",  //
      "S 15 0 1 0 0",           // coordinates off the largest board
      "S 0 9 1 0 0",            //
      "S -1 0 1 0 0",           //
      "M -1 -1 2 2",            //
      "M 0 0 15 0",             //
      "L -1 0 3 3",             //
      "L 3 3 -1 -1",            //
      "N 0 0 0 9",              //
      "M 2 2 2 2",              // a move that stays put
      "S 0 0 136 0 0",          // values out of range
      "S 0 0 1 4 0",            //
      "S 0 0 1 0 2",            //
      "S 0 0 -1 3 0",           //
      "S 0 0 0 0 0",            // height, owner and life flag at odds
      "S 0 0 1 3 0",            //
      "S 0 0 0 3 1",            //
      "S 0 0 2 2 0",            //
      "T\x01",                  // not printable text
      "TMove \xc3\xa9",         //
      std::string("S 0 0 1\0 0 0", 13),
  };
  for (const std::string& line : bad) {
    const DisplayCommand command = Parse(line);
    EXPECT_EQ(command.Kind, BAD_LINE) << '"' << line << '"';
    EXPECT_NE(command.Error, nullptr) << '"' << line << '"';
  }
}

// Feeds the bytes in pieces of the given size and records what comes out.
std::vector<std::string> Split(LineReader& reader, const std::string& bytes, size_t piece,
                               int& overlong) {
  std::vector<std::string> lines;
  // The 30 bytes of the first reader test, in pieces of 7, arrive as four feeds of 7 and one of 2.
  for (size_t at = 0; at < bytes.size(); at += piece) {
    const size_t n = std::min(piece, bytes.size() - at);
    FeedLineReader(
        reader, bytes.data() + at, n,
        [&](const char* line, size_t length) { lines.emplace_back(line, length); },
        [&] { ++overlong; });
  }
  return lines;
}

TEST(LineReader, JoinsLinesSplitAcrossReads) {
  const std::string bytes = "C\nL -1 -1 -1 -1\nS 2 0 1 2 1\nD\n";
  for (size_t piece : {1u, 3u, 7u, 100u}) {
    LineReader reader;
    ResetLineReader(reader);
    int overlong = 0;
    const std::vector<std::string> lines = Split(reader, bytes, piece, overlong);
    EXPECT_EQ(lines, (std::vector<std::string>{"C", "L -1 -1 -1 -1", "S 2 0 1 2 1", "D"}))
        << "pieces of " << piece;
    EXPECT_EQ(overlong, 0);
    // The input ends in a newline, so no partial line may remain.
    EXPECT_EQ(PendingLineBytes(reader), 0u);
  }
}

TEST(LineReader, SkipsAnOverlongLineAndGoesOn) {
  // The limit is inclusive and leaves out the newline: MAX_DISPLAY_LINE bytes pass, one more does
  // not.
  const std::string fits(MAX_DISPLAY_LINE, 'a');
  const std::string tooLong(MAX_DISPLAY_LINE + 1, 'b');
  const std::string huge(5 * MAX_DISPLAY_LINE, 'c');
  LineReader reader;
  ResetLineReader(reader);
  int overlong = 0;
  const std::vector<std::string> lines =
      Split(reader, fits + "\n" + tooLong + "\nD\n" + huge + "\nQ\nS 1", 64, overlong);
  EXPECT_EQ(lines, (std::vector<std::string>{fits, "D", "Q"}));
  // Counted once per line, not per feed, although the longest line spans several feeds of 64
  // bytes.
  EXPECT_EQ(overlong, 2);
  // The unfinished "S 1" waits for its newline and is not handed out.
  EXPECT_EQ(PendingLineBytes(reader), 3u);
}
}  // namespace
