#include "display/game_listener.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <thread>

namespace {
// Plays the game's side over a socket pair: writes the pieces, then closes.
void ServeBytes(BoardModel& model, SharedBoard& shared, const std::string& bytes, size_t piece) {
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  std::atomic<int> stop{0};
  std::thread reader([&] { ServeGameConnection(fds[0], model, shared, stop); });
  for (size_t at = 0; at < bytes.size(); at += piece) {
    const size_t n = std::min(piece, bytes.size() - at);
    ASSERT_EQ(write(fds[1], bytes.data() + at, n), static_cast<ssize_t>(n));
  }
  close(fds[1]);
  reader.join();
  close(fds[0]);
}

TEST(GameConnection, PublishesEachFinishedUpdateAndStopsAtQuit) {
  BoardModel model;
  SharedBoard shared;
  InitBoardModel(model, 11, 5);
  InitSharedBoard(shared, model.Shown);
  const std::string bytes =
      "C\nL -1 -1 -1 -1\nN -1 -1 -1 -1\nTMove (0/0) WHITE is moving\nD\n"
      "bogus line\n" +
      std::string(3 * MAX_DISPLAY_LINE, 'z') +
      "\nM 0 0 1 1\nS 2 0 1 2 1\nL -1 -1 2 0\nTMove (1/1) BLACK is moving\nD\n"
      "Q\nS 3 0 1 0 0\nD\n";
  ServeBytes(model, shared, bytes, 5);
  EXPECT_EQ(model.UpdateCount, 2);
  EXPECT_EQ(shared.Board.Cells[2][0].Owner, LIFE);
  EXPECT_STREQ(shared.Board.Status, "Move (1/1) BLACK is moving");
  // Nothing after Q is taken.
  EXPECT_EQ(model.Working.Cells[3][0].Height, 0);
}

TEST(GameConnection, KeepsTheLastFinishedUpdateWhenTheGameDropsMidway) {
  BoardModel model;
  SharedBoard shared;
  InitBoardModel(model, 11, 5);
  InitSharedBoard(shared, model.Shown);
  ServeBytes(model, shared, "C\nS 5 2 1 0 0\nTMove (1/1) BLACK is moving\nD\nS 5 2 0 3 0\nS 6", 4);
  EXPECT_EQ(shared.Board.Cells[5][2].Height, 1);
  EXPECT_EQ(model.InUpdateFlag, 1);
  // The next connection goes on from there.
  ServeBytes(model, shared, "TMove (2/2) WHITE is moving\nD\n", 64);
  EXPECT_EQ(shared.Board.Cells[5][2].Height, 0);
  EXPECT_STREQ(shared.Board.Status, "Move (2/2) WHITE is moving");
}

TEST(GameListener, ReportsAPortThatIsTaken) {
  GameListener first;
  ASSERT_EQ(OpenGameListener(first, 0), 0);
  ASSERT_GT(first.Port, 0);
  GameListener second;
  EXPECT_EQ(OpenGameListener(second, first.Port), 1);
  EXPECT_EQ(second.ListenFd, -1);
  StopGameListener(first);
}
}  // namespace
