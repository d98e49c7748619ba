#include "display/play/command_channel.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

// The game's input, written on a thread of its own: a game that reads
// nothing never holds up the one who sends.

namespace {
std::string ReadAvailable(int fd) {
  std::string got;
  char buffer[4096];
  for (int i = 0; i < 100; ++i) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      got.append(buffer, static_cast<size_t>(n));
      continue;
    }
    if (n == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return got;
}

TEST(CommandChannel, WritesTheLinesInOrderAndClosesTheInput) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  CommandChannel channel;
  StartCommandChannel(channel, fds[1]);
  EXPECT_EQ(SendCommandLine(channel, "1 state"), 0);
  EXPECT_EQ(SendCommandLine(channel, "2 genmove white"), 0);
  CloseCommandChannel(channel, 2000);
  // Closed: the reader sees the end after the lines.
  EXPECT_EQ(ReadAvailable(fds[0]), "1 state\n2 genmove white\n");
  EXPECT_EQ(SendCommandLine(channel, "3 quit"), 1);
  close(fds[0]);
}

TEST(CommandChannel, NeverBlocksOnAGameThatStopsReading) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  CommandChannel channel;
  StartCommandChannel(channel, fds[1]);
  // Far more than a pipe holds; each call returns at once, and once the
  // channel's own bound is reached the lines are refused.
  const std::string line(1000, 'x');
  const auto start = std::chrono::steady_clock::now();
  int refused = 0;
  for (int i = 0; i < 400; ++i) refused += SendCommandLine(channel, line);
  EXPECT_GT(refused, 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_GE(CommandChannelWaitMs(channel), 200);
  // Closing gives up on the unread lines after its drain time.
  const auto closing = std::chrono::steady_clock::now();
  CloseCommandChannel(channel, 200);
  EXPECT_LT(std::chrono::steady_clock::now() - closing, std::chrono::seconds(2));
  close(fds[0]);
}

TEST(CommandChannel, RefusesLinesOnceTheGameHasGone) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  CommandChannel channel;
  StartCommandChannel(channel, fds[1]);
  EXPECT_EQ(SendCommandLine(channel, "state"), 0);
  int refused = 0;
  for (int i = 0; i < 100 && !refused; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    refused = SendCommandLine(channel, "state");
  }
  EXPECT_EQ(refused, 1);
  EXPECT_EQ(CommandChannelWaitMs(channel), 0);
  CloseCommandChannel(channel, 100);
}
}  // namespace
