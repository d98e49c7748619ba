/*
 * Checks at which move number HistoryHasRoom stops giving room, and that it prints the error only
 * then.
 */
#include "console/main_loop.h"

#include <gtest/gtest.h>

namespace {

TEST(History, RefusesToWritePastItsEnd) {
  // MAX_HISTORY - 2 is the highest number accepted; a number past the end gets the same refusal.
  const struct {
    int moveNr;
    int room;
    const char* said;
  } cases[] = {{0, 1, ""},
               {MAX_HISTORY - 2, 1, ""},
               {MAX_HISTORY - 1, 0, "Error: The game history is full! Move was not executed!\n"},
               {MAX_HISTORY + 5, 0, "Error: The game history is full! Move was not executed!\n"}};
  for (const auto& c : cases) {
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(HistoryHasRoom(c.moveNr), c.room) << c.moveNr;
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.said) << c.moveNr;
  }
}

}  // namespace
