/*
 * Prints each kind of computer half-move and compares the sentence, once with KeptFlag set and
 * once without.
 */
#include "console/report_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string PrintedMove(const ComputerHalfMove& move) {
  ::testing::internal::CaptureStdout();
  PrintComputerMove(move);
  // Empties the stdio buffer while the capture is still in place.
  std::fflush(stdout);
  return ::testing::internal::GetCapturedStdout();
}

// A stop before any depth completed plays nothing, and says nothing here.
TEST(PrintComputerMove, WordsEachKindOfHalfMove) {
  const struct {
    ComputerMoveKind kind;
    const char* text;
    const char* line;
  } cases[] = {
      {COMPUTER_PLACES, "C5", "Tessaly does setup move: (C5)\n"},
      {COMPUTER_MOVES, "D3-F3", "Tessaly does move: (D3-F3)\n"},
      {COMPUTER_PASSES, "pass", "Tessaly is passing\n"},
  };
  for (const auto& c : cases) {
    ComputerHalfMove move;
    move.KeptFlag = 1;
    move.Kind = c.kind;
    move.Text = c.text;
    EXPECT_EQ(PrintedMove(move), c.line) << c.text;
    // With the flag at 0 nothing may be printed, although kind and text are still filled in.
    move.KeptFlag = 0;
    EXPECT_EQ(PrintedMove(move), "") << c.text;
  }
}

}  // namespace
