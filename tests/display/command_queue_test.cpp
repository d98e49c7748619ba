/*
 * Checks the command queue without a game process: a lambda stands in for the queue's Send, and
 * its return value says whether the line was taken. QueueCommand numbers and records lines,
 * MatchReply takes records off by id, and LongestQuickWaitMs depends on what is still pending.
 */
#include "display/play/command_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Commands and their replies, matched by id.

namespace {
PendingCommand Command(const char* line, int searchFlag = 0) {
  PendingCommand command;
  command.Line = line;
  command.SearchFlag = searchFlag;
  return command;
}

TEST(CommandQueue, MatchesRepliesByTheirIds) {
  CommandQueue queue;
  std::vector<std::string> sent;
  queue.Send = [&sent](const std::string& line) {
    sent.push_back(line);
    return 0;
  };
  ASSERT_EQ(QueueCommand(queue, Command("state")), 0);
  ASSERT_EQ(QueueCommand(queue, Command("legal_moves")), 0);
  ASSERT_EQ(QueueCommand(queue, Command("genmove white", 1)), 0);
  EXPECT_EQ(sent, (std::vector<std::string>{"1 state", "2 legal_moves", "3 genmove white"}));
  ProtocolReply reply;
  PendingCommand got;
  // Ids 1 to 3 are pending, so 7 and -1 match nothing and must leave the queue as it was for the
  // reply to 2.
  reply.Id = 7;
  EXPECT_EQ(MatchReply(queue, reply, got), 0);
  reply.Id = -1;
  EXPECT_EQ(MatchReply(queue, reply, got), 0);
  // The reply to 2 answers 2; 1, whose reply never came, is dropped.
  reply.Id = 2;
  ASSERT_EQ(MatchReply(queue, reply, got), 1);
  EXPECT_EQ(got.Line, "legal_moves");
  ASSERT_EQ(queue.Pending.size(), 1u);
  EXPECT_EQ(FindPending(queue, FOR_NOTHING)->Line, "genmove white");
}

TEST(CommandQueue, RecordsNothingTheGameDidNotTake) {
  CommandQueue queue;
  queue.Send = [](const std::string&) { return 1; };
  EXPECT_EQ(QueueCommand(queue, Command("state")), 1);
  EXPECT_TRUE(queue.Pending.empty());
  // A refused line uses up no id, so the next command still goes out as 1.
  EXPECT_EQ(queue.NextId, 1);
}

TEST(CommandQueue, CountsTheWaitOfAQuickCommandOnly) {
  CommandQueue queue;
  queue.Send = [](const std::string&) { return 0; };
  const auto now = std::chrono::steady_clock::now();
  EXPECT_EQ(LongestQuickWaitMs(queue, now), 0);
  QueueCommand(queue, Command("genmove white", 1));
  QueueCommand(queue, Command("state"));
  // Backdating both commands makes a result of 0 mean that the search holds the count back, not
  // that the state is fresh.
  queue.Pending[0].SentAt = now - std::chrono::seconds(30);
  queue.Pending[1].SentAt = now - std::chrono::seconds(30);
  // A search may think for long; the state behind it waits for it.
  EXPECT_EQ(LongestQuickWaitMs(queue, now), 0);
  ProtocolReply reply;
  reply.Id = 1;
  PendingCommand got;
  ASSERT_EQ(MatchReply(queue, reply, got), 1);
  // The state's wait begins with the reply before it.
  EXPECT_LT(LongestQuickWaitMs(queue, std::chrono::steady_clock::now()), 1000);
  // The wait began inside MatchReply, before this clock reading, so five seconds more give at
  // least 5000 ms.
  EXPECT_GE(LongestQuickWaitMs(queue, std::chrono::steady_clock::now() + std::chrono::seconds(5)),
            5000);
}
}  // namespace
