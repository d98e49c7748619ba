/*
 * Turns text printed by the game into ChildEvents with FeedChildOutput and checks their kind,
 * order and fields. The text comes from recorded transcripts, from PrintPosition itself and from
 * handwritten lines. Read cuts it into chunks, because a pipe may split the output at any byte,
 * and the events must not depend on where the cuts fall.
 */
#include "display/child_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/board_display.h"
#include "rules/start_position.h"

namespace {
// Starts with a fresh reader on each call, so no half line is left from an earlier one. The last
// chunk may be shorter: 10 bytes in chunks of 3 are fed as 3, 3, 3 and 1. A chunk of 0 would never
// advance.
std::vector<ChildEvent> Read(const std::string& bytes, size_t chunk) {
  ChildOutputReader reader;
  ResetChildOutputReader(reader);
  std::vector<ChildEvent> events;
  for (size_t at = 0; at < bytes.size(); at += chunk) {
    FeedChildOutput(reader, bytes.data() + at, std::min(chunk, bytes.size() - at),
                    [&](const ChildEvent& e) { events.push_back(e); });
  }
  return events;
}

// Flattens an event into one string, so that a single comparison covers these fields and a failure
// prints both events. A new field of ChildEvent is not compared until it is added here.
std::string Describe(const ChildEvent& e) {
  std::ostringstream out;
  out << e.Kind << ":" << e.Text << ":" << e.MoveNr << "/" << e.MaxMoveNr << ":" << e.RunningFlag
      << ":" << e.XDim << "x" << e.YDim << ":" << e.ActivePlayer << ":" << e.Value << ":"
      << e.ExactFlag << ":" << e.Depth << ":" << e.White << ":" << e.Black;
  return out.str();
}

// Binary mode keeps the bytes unchanged. A file that cannot be opened gives an empty string, which
// the transcript test catches with its ASSERT_FALSE.
std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

int Count(const std::vector<ChildEvent>& events, ChildEventKind kind) {
  int n = 0;
  for (const ChildEvent& e : events) n += e.Kind == kind;
  return n;
}

// The output of real runs, as the end-to-end cases keep it: one prompt per
// line the game read, whatever the chunks the bytes come in.
TEST(ChildOutput, ReadsTheGamesTranscriptsInChunksOfAnySize) {
  struct Case {
    const char* Name;
    int Boards, ComputerMoves, Results;
  };
  for (const Case& c :
       {Case{"command_computer_takes_over", 6, 3, 1}, Case{"command_end_of_game", 4, 0, 5}}) {
    const std::string dir = std::string(TESSALY_SOURCE_DIR) + "/tests/e2e/cases/" + c.Name;
    const std::string output = FileText(dir + "/stdout");
    const std::string input = FileText(dir + "/input");
    ASSERT_FALSE(output.empty()) << dir;
    const std::vector<ChildEvent> whole = Read(output, output.size());
    for (size_t chunk : {1u, 2u, 3u, 7u, 64u}) {
      const std::vector<ChildEvent> pieces = Read(output, chunk);
      // Has to be an ASSERT, since the loop below indexes pieces with the positions of whole.
      ASSERT_EQ(pieces.size(), whole.size()) << c.Name << " in chunks of " << chunk;
      for (size_t i = 0; i < whole.size(); ++i) {
        EXPECT_EQ(Describe(pieces[i]), Describe(whole[i])) << c.Name << " event " << i;
      }
    }
    // Counts newlines, so the last line of the input file needs one as well to be matched with its
    // prompt.
    const int lines = static_cast<int>(std::count(input.begin(), input.end(), '\n'));
    EXPECT_EQ(Count(whole, CHILD_PROMPT), lines) << c.Name;
    EXPECT_EQ(Count(whole, CHILD_BOARD), c.Boards) << c.Name;
    EXPECT_EQ(Count(whole, CHILD_COMPUTER_MOVE), c.ComputerMoves) << c.Name;
    EXPECT_EQ(Count(whole, CHILD_RESULT), c.Results) << c.Name;
    for (const ChildEvent& e : whole) {
      if (e.Kind == CHILD_MESSAGE) {
        // A prompt ends without a newline, so the game's next output follows on the same line. The
        // reader has to take the prompt off first, or it would stay glued to the front of the
        // message.
        EXPECT_EQ(e.Text.find("Move ("), std::string::npos) << "prompt left in " << e.Text;
        EXPECT_EQ(e.Text.find("is moving"), std::string::npos) << "board line " << e.Text;
      }
    }
  }
  const std::vector<ChildEvent> events =
      Read(FileText(std::string(TESSALY_SOURCE_DIR) +
                    "/tests/e2e/cases/command_computer_takes_over/stdout"),
           5);
  std::vector<std::string> moves;
  for (const ChildEvent& e : events) {
    if (e.Kind == CHILD_COMPUTER_MOVE) moves.push_back(e.Text);
    if (e.Kind == CHILD_BOARD) {
      EXPECT_EQ(e.XDim, 3);
      EXPECT_EQ(e.YDim, 1);
    }
  }
  EXPECT_EQ(moves, (std::vector<std::string>{"C1", "C1-B1", "A1-B1"}));
}

// The board as the game prints it to a pipe, colour sequences and all.
TEST(ChildOutput, TakesTheBoardSizeFromThePrintedBoard) {
  struct Size {
    int X, Y, Active;
  };
  for (const Size& s : {Size{11, 5, WHITE}, Size{7, 4, BLACK}, Size{15, 9, WHITE},
                        Size{1, 1, BLACK}, Size{5, 3, WHITE}}) {
    // The size goes through GlobCfg because CurrentBoardShape takes no arguments; it has to be set
    // before the position is generated.
    GlobCfg.BoardXDim = s.X;
    GlobCfg.BoardYDim = s.Y;
    GlobCfg.NumLifeStones = 1;
    Position p;
    GenerateEmptyStartPosition(p, CurrentBoardShape());
    p.ActivePlayer = s.Active;
    testing::internal::CaptureStdout();
    std::printf("\n");
    PrintPosition(p);
    std::printf("Move (4/9), game stopped: ");
    const std::string printed = testing::internal::GetCapturedStdout();
    // Makes sure that the captured text really contains escape sequences, without which the test
    // would not show that the reader copes with them.
    ASSERT_NE(printed.find('\x1b'), std::string::npos);
    for (size_t chunk : {size_t{1}, size_t{5}, printed.size()}) {
      const std::vector<ChildEvent> events = Read(printed, chunk);
      // Just the board and the prompt: the blank line and the single rows of the board must not
      // become messages.
      ASSERT_EQ(events.size(), 2u) << s.X << "x" << s.Y;
      EXPECT_EQ(events[0].Kind, CHILD_BOARD);
      EXPECT_EQ(events[0].XDim, s.X);
      EXPECT_EQ(events[0].YDim, s.Y);
      EXPECT_EQ(events[0].ActivePlayer, s.Active);
      EXPECT_EQ(events[1].Kind, CHILD_PROMPT);
      EXPECT_EQ(events[1].MoveNr, 4);
      EXPECT_EQ(events[1].MaxMoveNr, 9);
      EXPECT_EQ(events[1].RunningFlag, 0);
    }
  }
}

TEST(ChildOutput, SeesAPromptOnlyWhenItIsWhole) {
  ChildOutputReader reader;
  ResetChildOutputReader(reader);
  std::vector<ChildEvent> events;
  auto feed = [&](const std::string& text) {
    FeedChildOutput(reader, text.data(), text.size(),
                    [&](const ChildEvent& e) { events.push_back(e); });
  };
  feed("Move (12/12), your");
  EXPECT_TRUE(events.empty());
  // The prompt is reported as soon as its end arrives, without waiting for a newline, because the
  // game is now waiting for input and prints none.
  feed(" move: ");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].Kind, CHILD_PROMPT);
  EXPECT_EQ(events[0].RunningFlag, 1);
  EXPECT_EQ(events[0].MoveNr, 12);
  // The answer to the typed line arrives after the prompt was taken.
  feed("Error: Move source is an empty space !\n");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].Kind, CHILD_MESSAGE);
  EXPECT_EQ(events[1].Text, "Error: Move source is an empty space !");
  // Text that only looks like the start of a prompt is a message.
  events.clear();
  // The first line has a valid counter but the wrong words after it, the second the right words
  // but "x" in place of a number. Both must be held back until their newline and then come out as
  // ordinary messages.
  feed("Move (1/2), maybe: x\nMove (1/x), your move: \n");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].Kind, CHILD_MESSAGE);
  EXPECT_EQ(events[1].Kind, CHILD_MESSAGE);
}

TEST(ChildOutput, ReadsReportsStatusLinesAndEvaluations) {
  struct Case {
    const char* Line;
    ChildEventKind Kind;
    const char* Text;
    double Value;
    int Exact, Depth;
  };
  const Case cases[] = {
      {"Tessaly does move: (A3-C3)", CHILD_COMPUTER_MOVE, "A3-C3", 0, 0, 0},
      {"Tessaly does setup move: (K1)", CHILD_COMPUTER_MOVE, "K1", 0, 0, 0},
      {"Tessaly is passing", CHILD_COMPUTER_MOVE, "PASS", 0, 0, 0},
      {"Value: -0.163000 (Depth 3, Positions: 1092)", CHILD_STATUS, "", -0.163, 0, 3},
      {"ExactValue: -4  (Depth: 6, Positions: 270)", CHILD_STATUS, "", -4, 1, 6},
      {"The value is 0.25, best move: D2-F2  (depth: 2, Evaluated pos.: 918)", CHILD_EVALUATION,
       "D2-F2", 0.25, 0, 2},
      {"The exact value is -3.00, best move: PASS  (depth: 4, Evaluated pos.: 12)",
       CHILD_EVALUATION, "PASS", -3, 1, 4},
      {"The game ended 14:9 (WHITE wins)", CHILD_RESULT, "", 0, 0, 0},
      {"Loading game from file: \"x.klg\"!", CHILD_NEW_RECORD, "", 0, 0, 0},
  };
  for (const Case& c : cases) {
    const std::vector<ChildEvent> events = Read(std::string(c.Line) + "\n", 1000);
    // Each of these lines is reported twice: first unchanged as a message, then as the event with
    // the values read from it.
    ASSERT_EQ(events.size(), 2u) << c.Line;
    EXPECT_EQ(events[0].Kind, CHILD_MESSAGE);
    EXPECT_EQ(events[0].Text, c.Line);
    const ChildEvent& e = events[1];
    EXPECT_EQ(e.Kind, c.Kind) << c.Line;
    EXPECT_EQ(e.Text, c.Text) << c.Line;
    EXPECT_DOUBLE_EQ(e.Value, c.Value) << c.Line;
    EXPECT_EQ(e.ExactFlag, c.Exact) << c.Line;
    EXPECT_EQ(e.Depth, c.Depth) << c.Line;
  }
  const std::vector<ChildEvent> result = Read("The game ended 14:9 (WHITE wins)\n", 3);
  // White's score stands before the colon, and it must survive being read in chunks of 3 bytes.
  EXPECT_EQ(result[1].White, 14);
  EXPECT_EQ(result[1].Black, 9);
  // A line far too long is cut, not kept whole.
  const std::vector<ChildEvent> long_line = Read(std::string(5000, 'x') + "\n", 100);
  // The 5000 characters give a single message of MAX_CHILD_LINE characters. The rest up to the
  // newline is dropped and does not turn up as further messages.
  ASSERT_EQ(long_line.size(), 1u);
  EXPECT_EQ(long_line[0].Text.size(), MAX_CHILD_LINE);
}
}  // namespace
