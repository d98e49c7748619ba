/*
 * Exercises ImportGame with logs written to a temporary file, checking the GameHistory it builds,
 * the text it prints and the board settings it leaves behind. Good logs are compared with literal
 * expectations, with a second import, or with games played through the rules and turned into log
 * text by LogLines. Failing logs are read into a history filled with a sentinel pattern, which
 * must come back untouched. Two log forms are covered: one lists the placements of the setup
 * phase, the other draws the start position as rows of digits. The tests share the process-wide
 * GlobCfg, so the fixture resets it before each one.
 */
#include "records/log_import.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/settings.h"
#include "records/record_helpers.h"
#include "records/saved_game.h"
#include "rules/end_of_game.h"
#include "rules/start_position.h"

using namespace records_test;

namespace {

// googletest builds a new fixture object for each test, so a test gets its own temporary directory
// and the default settings whatever ran before it.
class LogImport : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDefaultConfiguration();
    InitData();
  }

  // Imports text and checks that the board settings are left alone.
  int Import(const std::string& text, GameHistory& history) {
    // The name is reused by each call within a test. WriteFile truncates, so nothing of a previous
    // log remains.
    const std::string path = dir_.Path("game.log");
    WriteFile(path, text);
    const int result = ImportGame(path, history);
    // These hold after success and failure alike because the fixture starts on the standard board.
    // A test that sets another board first has to call ImportGame directly. EXPECT is used because
    // ASSERT works only in functions that return void.
    EXPECT_EQ(GlobCfg.BoardXDim, 11);
    EXPECT_EQ(GlobCfg.BoardYDim, 5);
    EXPECT_EQ(GlobCfg.NumLifeStones, 3);
    return result;
  }

  std::string SaveText(const GameHistory& history) {
    const std::string path = dir_.Path("saved.klg");
    EXPECT_EQ(SaveGame(history, path), 0);
    return ReadFile(path);
  }

  TempDir dir_;
};

// The log's square: row digit, then column letter.
std::string LogSquare(int x, int y) {
  // The digit counts rows from the bottom starting at 1, while y counts from the top starting at
  // 0: x = 5, y = 2 gives '0' + 3 and 'A' + 5, so 3F. The fixed 5 ties this to boards of five
  // rows.
  return std::string{static_cast<char>('0' + 5 - y), static_cast<char>('A' + x)};
}

// The log the server would write for a game on the standard board. The
// characters a reader skips are filled with text of their own.
std::vector<std::string> LogLines(const GameHistory& h) {
  std::vector<std::string> lines;
  int n = 0;
  const Position& start = h.PositionList[0];
  if (start.SetupCount != 0) {
    // MoveList[n] leads from PositionList[n] to PositionList[n + 1], so one line is written for
    // each entry still in setup. The loop leaves n at the first entry of the movement phase, where
    // the last loop goes on.
    for (; h.PositionList[n].SetupCount != 0; ++n)
      lines.push_back((n == 0 ? "3:" : "7:") + LogSquare(h.MoveList[n].X, h.MoveList[n].Y) +
                      " placed");
    // The importer passes over five lines between the last placement and the first move. With
    // fewer, it would take move lines for them.
    for (int k = 0; k < 5; ++k) lines.push_back("after the setup " + std::to_string(k));
  } else {
    // Indexed by Owner, so the order must follow the numeric owner values: 1 is White, 2 Black, 3
    // a life stone and 0 an empty space.
    const char symbols[] = {'1', '2', '3', '0'};
    for (int y = 0; y < 5; ++y) {
      std::string row;
      // Cells outside the hexagonal outline are dropped without a blank, so the rows come out 9,
      // 10, 11, 10 and 9 digits long.
      for (int x = 0; x < 11; ++x)
        if (IsOnBoard(start, x, y)) row += symbols[start.Board[x][y].Owner];
      lines.push_back(row);
    }
  }
  for (; n < h.MaxMoveNr; ++n) {
    const Position& p = h.PositionList[n];
    const Move& m = h.MoveList[n];
    if (GetNumMoves(p) == 0) continue;  // passes are not logged
    lines.push_back(LogSquare(m.X, m.Y) + "-" + LogSquare(TargetX(p, m), TargetY(p, m)));
  }
  return lines;
}

// A count beyond the number of lines gives them all. Each line taken ends in a line feed, so a
// shortened log is cut between lines and never inside one.
std::string Join(const std::vector<std::string>& lines, size_t count) {
  std::string text;
  for (size_t k = 0; k < count && k < lines.size(); ++k) text += lines[k] + "\n";
  return text;
}

// White's lone stone on A3 cannot move; Black plays D3-C3, which cuts off
// E3, and after White's second pass C3-A3 ends the game.
const std::string PASS_PICTURE =
    "000000000\n"
    "0000000000\n"
    "10322000000\n"
    "0000000000\n"
    "000000000\n";

// White on F3 with the life stone on F4 and Black's stone on G4.
const std::string LINE_PICTURE =
    "000000000\n"
    "0000320000\n"
    "00000100000\n"
    "0000000000\n"
    "000000000\n";

// Two move lines give four half-moves, because the importer adds a pass wherever the side to move
// has no legal move: pass, D3-C3, pass, C3-A3. Black's stack on A3 ends three high, which is the 0
// : 3 in the saved result.
TEST_F(LogImport, PassesAreMadeWithoutALineAndSavedAsPasses) {
  auto history = NewHistory();
  ASSERT_EQ(Import(PASS_PICTURE + "3D-3C\n3C-3A\n", *history), 0);
  ASSERT_EQ(history->MaxMoveNr, 4);
  EXPECT_NE(IsEndPosition(history->PositionList[4]), 0);
  EXPECT_EQ(history->PositionList[1].ActivePlayer, BLACK);
  EXPECT_EQ(history->PositionList[2].ActivePlayer, WHITE);
  EXPECT_EQ(SaveText(*history),
            "# White : -\n# Black : -\n# Date  : -\n#\n# phase 1:\n"
            "# Setup:\n"
            ":   . . . . . . . . . \n"
            ":  . . . . . . . . . . \n"
            ": 1 . * 2 2 . . . . . . \n"
            ":  . . . . . . . . . . \n"
            ":   . . . . . . . . . \n"
            "# \n# phase 2:\nPASS   D3-C3\nPASS   C3-A3\n#  0  :  3\n");
}

// Blanks and tabs between the digits are skipped, and text after a row's last digit is ignored, as
// in the row followed by "and more". Each variant must give the same game as the plain picture.
TEST_F(LogImport, PictureSymbolsWithOrWithoutBlanks) {
  const std::string tail = "0000000000\n000000000\n3D-3C\n3C-3A\n";
  const std::string plain = "000000000\n0000000000\n10322000000\n" + tail;
  const std::string variants[] = {
      "0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0 0 0\n1 0 3 2 2 0 0 0 0 0 0\n" + tail,
      "\t0\t0 0  0 0 0 0 0 0\n0000000000 and more\n1 0322 000000\n" + tail,
  };
  auto expected = NewHistory();
  ASSERT_EQ(Import(plain, *expected), 0);
  for (const std::string& text : variants) {
    auto history = NewHistory();
    ASSERT_EQ(Import(text, *history), 0) << text;
    ExpectSameGame(*expected, *history);
  }
}

TEST_F(LogImport, MoveLinesGiveDirectionAndDistance) {
  const struct {
    const char* name;
    std::string moves;
    std::vector<int> dirs;
  } cases[] = {
      {"up and right is direction 5", "3F-4G\n", {5}},
      {"blank as separator", "3F 4G\n", {5}},
      {"any separator, tail ignored", "3Fx4G and more\n", {5}},
      {"straight up is direction 4, left is 3", "3F-4F\n4G-4F\n", {4, 3}},
  };
  for (const auto& c : cases) {
    auto history = NewHistory();
    ASSERT_EQ(Import(LINE_PICTURE + c.moves, *history), 0) << c.name;
    // The count also shows that no pass was slipped in: each line here is one half-move.
    ASSERT_EQ(history->MaxMoveNr, static_cast<int>(c.dirs.size())) << c.name;
    // F is column 5, and row 3 from the bottom of five is y = 2.
    EXPECT_EQ(history->MoveList[0].X, 5) << c.name;
    EXPECT_EQ(history->MoveList[0].Y, 2) << c.name;
    for (size_t k = 0; k < c.dirs.size(); ++k)
      EXPECT_EQ(history->MoveList[k].Dir, c.dirs[k]) << c.name;
  }

  // A stack of two moves two spaces along the line.
  auto history = NewHistory();
  // Index 3 is the second logged move, C3-A3, since both passes take entries of their own. It
  // starts at x = 2 and lands on White's lone stone, so the height there becomes 2 + 1 = 3.
  ASSERT_EQ(Import(PASS_PICTURE + "3D-3C\n3C-3A\n", *history), 0);
  EXPECT_EQ(history->MoveList[3].X, 2);
  EXPECT_EQ(history->MoveList[3].Dir, 3);
  EXPECT_EQ(history->PositionList[4].Board[0][2].Height, 3);
}

// Whole games by fixed choices, logged the server's way: the import gives
// the same game, and saving it gives the file of the original game.
TEST_F(LogImport, LoggedGamesOfBothBeginningsImport) {
  for (bool randomStart : {false, true}) {
    auto game = NewHistory();
    if (randomStart)
      GenerateRandomStartPosition(game->PositionList[0], CurrentBoardShape());
    else
      GenerateEmptyStartPosition(game->PositionList[0], CurrentBoardShape());
    PlayFixedGame(*game);
    const std::vector<std::string> lines = LogLines(*game);

    auto imported = NewHistory();
    // The import stops at the end of the game, so text after the last move must not cause an
    // error.
    ASSERT_EQ(Import(Join(lines, lines.size()) + "lines after the end\n\n", *imported), 0);
    ExpectSameGame(*game, *imported);
    EXPECT_EQ(SaveText(*imported), SaveText(*game));
    if (!randomStart) {
      EXPECT_EQ(lines[0].substr(0, 4), "3:3F");
      EXPECT_EQ(imported->MoveList[0].X, 5);
      EXPECT_EQ(imported->MoveList[0].Y, 2);
    }

    // Every log that stops short of the last move fails.
    for (size_t count = 0; count < lines.size(); ++count) {
      // A new sentinel each time round, since a failed import that wrote into the history would
      // otherwise spoil the checks for the counts after it.
      auto history = SentinelHistory();
      ::testing::internal::CaptureStdout();
      EXPECT_EQ(Import(Join(lines, count), *history), 1) << count << " lines";
      EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Error: Unexpected end of import file!\n")
          << count << " lines";
      EXPECT_TRUE(IsSentinel(*history));
    }
  }
}

// The name becomes part of the test's name, so it must be unique in the table and made of letters
// and digits. The output is compared as a whole, so an additional message fails the case too.
struct FailCase {
  const char* name;
  std::string log;
  std::string output;
};

// These strings and the two pictures must stand above FAIL_CASES: objects in one source file are
// initialised in the order of their definition, and the table copies their text.
const std::string UNEXPECTED_END = "Error: Unexpected end of import file!\n";
const std::string ILLEGAL_CHAR = "Illegal char in import file!\n";

// Move numbers in the messages count half-moves from 1, passes included. After PASS_PICTURE
// White's pass is move 1, so the first logged line is already move 2; after LINE_PICTURE White can
// move and the first line is move 1. 5A is refused because the top row begins at column C. In
// 3E-3G a single stone tries to go two spaces.
const FailCase FAIL_CASES[] = {
    {"EmptyLog", "", UNEXPECTED_END},
    {"OnlyComments", "# a log\n  # nothing else\n", UNEXPECTED_END},
    {"FirstPlacementTooShort", "3:\n", "Error in Import file: line too short! (move 1)\n"},
    {"LaterPlacementTooShort", "3:3F\n7:3\n", "Error in Import file: line too short! (move 2)\n"},
    {"PlacementInLowerCase", "3:3F\n9:5c\n",
     "Error: Move source is out of bounds !\n"
     "Error in Import file: (setup move number 2 is not correct!\n"},
    {"PlacementOnOccupiedSpace", "3:3F\n4:3F\n",
     "Error: Move source is already occupied!\n"
     "Error in Import file: (setup move number 2 is not correct!\n"},
    {"PlacementOffTheBoard", "3:5A\n",
     "Error: Move source is out of bounds !\n"
     "Error in Import file: (setup move number 1 is not correct!\n"},
    {"LogEndsInSetup", "3:3F\n4:3E\n", UNEXPECTED_END},
    {"PictureWithAFour", "000000000\n0000000000\n10322000004\n0000000000\n000000000\n",
     ILLEGAL_CHAR},
    {"PictureWithADot", "00000000.\n", ILLEGAL_CHAR},
    {"PictureRowTooShort", "000000000\n000000000\n", ILLEGAL_CHAR},
    {"PictureEndsEarly", "000000000\n0000000000\n", UNEXPECTED_END},
    {"MoveLineTooShort", PASS_PICTURE + "3D-3\n",
     "Error in Import file: line too short! (move 2)\n"},
    {"TargetNotOnALine", LINE_PICTURE + "3F-4E\n", "Illegal move in import file (move 1)!\n"},
    {"TargetTwoRowsOneColumn", LINE_PICTURE + "3F-5G\n", "Illegal move in import file (move 1)!\n"},
    {"TargetIsTheSource", LINE_PICTURE + "3F-3F\n", "Illegal move in import file (move 1)!\n"},
    {"MoveOfWrongDistance", PASS_PICTURE + "3E-3G\n",
     "Error: Move distance is 2, but must be 1 !\n"
     "Error in Import file: (move number 2 is not correct!)\n"},
    {"MoveOntoAnEmptySpace", LINE_PICTURE + "3F-3G\n",
     "Error: Move target is an empty space !\n"
     "Error in Import file: (move number 1 is not correct!)\n"},
    {"LogStopsBeforeTheEnd", PASS_PICTURE + "3D-3C\n", UNEXPECTED_END},
};

class ImportFailure : public LogImport, public ::testing::WithParamInterface<FailCase> {};

// Import also checks the board settings, so a case fails if a refused log changes them.
TEST_P(ImportFailure, PrintsTheReasonAndChangesNothing) {
  auto history = SentinelHistory();
  ::testing::internal::CaptureStdout();
  const int result = Import(GetParam().log, *history);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), GetParam().output);
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(IsSentinel(*history));
}

INSTANTIATE_TEST_SUITE_P(Logs, ImportFailure, ::testing::ValuesIn(FAIL_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LogImport, LogEndingInTheLinesAfterTheSetupFails) {
  auto game = NewHistory();
  GenerateEmptyStartPosition(game->PositionList[0], CurrentBoardShape());
  PlayFixedGame(*game);
  const std::vector<std::string> lines = LogLines(*game);
  // 49 placements and four of the five lines that follow them.
  auto history = SentinelHistory();
  ::testing::internal::CaptureStdout();
  // 49 placements are the 9 + 10 + 11 + 10 + 9 spaces of the board. The missing fifth line counts
  // as an early end although the setup is complete.
  EXPECT_EQ(Import(Join(lines, 53), *history), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), UNEXPECTED_END);
  EXPECT_TRUE(IsSentinel(*history));
}

TEST_F(LogImport, MissingLogIsReportedAfterTheOpenMessage) {
  const std::string path = dir_.Path("missing.log");
  auto history = SentinelHistory();
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(ImportGame(path, *history), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "FileOpen: error: opening file (" + path + ") with AccessMode (rb) failed !\n" +
                "Error: Import file \"" + path + "\" could not be opened!\n");
  EXPECT_TRUE(IsSentinel(*history));
}

// A directory opens like a file and reads as an empty log: the end-of-file
// message, and standard error says why.
TEST_F(LogImport, DirectoryIsReportedAsSuch) {
  auto history = SentinelHistory();
  // Joining an empty name gives the directory itself with a trailing separator, and the message
  // must repeat the path in just that form.
  const std::string path = dir_.Path("");
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(ImportGame(path, *history), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), UNEXPECTED_END);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Error: Import file \"" + path + "\" is a directory!\n");
  EXPECT_TRUE(IsSentinel(*history));
}

TEST_F(LogImport, OverlongLineFailsTheImport) {
  // The '#', 197 dashes and the line feed make 199 characters, the longest line accepted. The next
  // string is one longer.
  const std::string atLimit = "#" + std::string(197, '-') + "\n";
  const std::string pastLimit = "#" + std::string(198, '-') + "\n";
  const std::string moves = "3D-3C\n3C-3A\n";

  auto history = NewHistory();
  EXPECT_EQ(Import(atLimit + PASS_PICTURE + moves, *history), 0);

  history = SentinelHistory();
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  // The long line is a comment that would otherwise be skipped. It still stops the import, with
  // its message on standard error and no end-of-file message on standard output.
  EXPECT_EQ(Import(PASS_PICTURE + pastLimit + moves, *history), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "FileReadLine: Error: Input line too long (more than 199 chars)\n");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(IsSentinel(*history));
}

template <size_t N>
std::string Bytes(const char (&text)[N]) {
  // N counts the literal's closing NUL, so N - 1 keeps just the bytes written, including embedded
  // NULs at which a conversion from const char* would stop.
  return std::string(text, N - 1);
}

TEST_F(LogImport, BinaryGarbageIsRefused) {
  // In "0000\0 00000" the blank is needed: an octal escape takes up to three digits, so zeros
  // directly after \0 would be swallowed by it.
  std::vector<std::string> logs = {
      Bytes("\0\0\0\0\0\0"),
      Bytes("3:\0\0\n"),
      Bytes("3:3F\n\0\0\0\0\0\0\n"),
      Bytes("000000000\n0000\0 00000\n"),
      PASS_PICTURE + Bytes("3D\0-3C\n"),
      PASS_PICTURE + Bytes("\xff\xfe-\x80\x81\n"),
  };
  // A fixed seed and unsigned arithmetic, which wraps around, give the same bytes on every run, so
  // a failure can be repeated.
  unsigned state = 777;
  for (int k = 0; k < 20; ++k) {
    // Half of the logs begin like a list of placements, so that both ways of starting a log meet
    // random bytes.
    std::string bytes = k % 2 == 0 ? "3:" : "";
    for (int i = 0; i < 600; ++i) {
      state = state * 1103515245u + 12345u;
      const char c = static_cast<char>(state >> 16);
      // A line feed at every sixth byte keeps the lines far below the length limit, so the bytes
      // reach the parsing instead of being refused for length.
      bytes.push_back(i % 6 == 5 ? '\n' : c);
    }
    logs.push_back(bytes);
  }
  for (const std::string& log : logs) {
    auto history = SentinelHistory();
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(Import(log, *history), 1);
    ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(IsSentinel(*history));
  }
}

}  // namespace

namespace {
// The import plays on the standard board whatever the player's board is: a
// game imported puts it in force, a failed import leaves the player's own.
TEST_F(LogImport, PutsTheStandardBoardInForceOnlyWhenItSucceeds) {
  const std::string path = dir_.Path("game.log");
  for (const bool good : {true, false}) {
    // Each of the three values differs from the standard 11, 5 and 3, so a change to any one of
    // them shows.
    UseBoardShape(BoardShape{9, 7, 2});
    // The failing log is correct up to its end, so the import has already played moves on the
    // standard board when it fails.
    WriteFile(path, good ? PASS_PICTURE + "3D-3C\n3C-3A\n" : PASS_PICTURE + "3D-3C\n");
    auto history = SentinelHistory();
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(ImportGame(path, *history), good ? 0 : 1);
    ::testing::internal::GetCapturedStdout();
    const BoardShape shape = CurrentBoardShape();
    const BoardShape expected = good ? STANDARD_BOARD : BoardShape{9, 7, 2};
    EXPECT_EQ(shape.XDim, expected.XDim) << good;
    EXPECT_EQ(shape.YDim, expected.YDim) << good;
    EXPECT_EQ(shape.LifeStones, expected.LifeStones) << good;
    EXPECT_EQ(IsSentinel(*history), !good);
  }
}
}  // namespace
