/*
 * Checks what a progress listener hears while the engine thinks: nothing when none is set or the
 * thinking is short, otherwise one drawing call with the latest reported figures and a closing
 * call with Finished 1. Record appends to the shared Calls vector, which the fixture empties
 * before each test; it also detaches the listener afterwards.
 */
#include "engine/progress.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {
struct Call {
  ThinkingProgress Progress;
  int Finished;
};
std::vector<Call> Calls;

void Record(const ThinkingProgress& p, int finished) { Calls.push_back({p, finished}); }

class Progress : public ::testing::Test {
 protected:
  void SetUp() override { Calls.clear(); }
  void TearDown() override { SetProgressListener(nullptr); }
};

TEST_F(Progress, WithoutAListenerNothingIsReported) {
  SetProgressListener(nullptr);
  BeginThinking();
  ReportDepth(3);
  ProgressTick();
  EndThinking();
  EXPECT_TRUE(Calls.empty());
}

TEST_F(Progress, ShortThinkingIsNeitherDrawnNorErased) {
  SetProgressListener(Record);
  BeginThinking();
  ReportDepth(0);
  for (int i = 0; i < 10; ++i) ProgressTick();
  EndThinking();
  EXPECT_TRUE(Calls.empty());
}

TEST_F(Progress, LongThinkingIsDrawnWithWhatWasReportedThenErased) {
  SetProgressListener(Record);
  BeginThinking();
  ReportGames(3, 100);
  ReportDepth(7);
  ProgressTick();
  ProgressTick();
  // The two ticks before the pause draw nothing. The third, over a second after BeginThinking,
  // makes the first call, so Positions already holds three ticks' worth.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  ProgressTick();
  EndThinking();
  ASSERT_EQ(Calls.size(), 2u);
  EXPECT_EQ(Calls[0].Finished, 0);
  EXPECT_EQ(Calls[0].Progress.Depth, 7);
  EXPECT_EQ(Calls[0].Progress.GamesPlayed, 3);
  EXPECT_EQ(Calls[0].Progress.GamesTotal, 100);
  EXPECT_EQ(Calls[0].Progress.Positions, 3LL * PROGRESS_TICK_POSITIONS);
  EXPECT_GE(Calls[0].Progress.Seconds, 1.0);
  EXPECT_EQ(Calls[1].Finished, 1);

  // A new thinking starts from nothing.
  Calls.clear();
  BeginThinking();
  EndThinking();
  EXPECT_TRUE(Calls.empty());
}
}  // namespace
