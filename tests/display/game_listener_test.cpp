#include "display/watch/game_listener.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

// Every wait of these tests ends after this long at the latest.
constexpr int WAIT_MS = 5000;

// The listener on a free port of 127.0.0.1 with its board, as the display
// runs it.
struct TestDisplay {
  BoardModel Model;
  SharedBoard Shared;
  GameListener Listener;
  explicit TestDisplay(int firstLineTimeoutMs = FIRST_LINE_TIMEOUT_MS) {
    InitBoardModel(Model, 11, 5);
    InitSharedBoard(Shared, Model.Shown);
    EXPECT_EQ(OpenGameListener(Listener, 0), 0);
    Listener.FirstLineTimeoutMs = firstLineTimeoutMs;
    StartGameListener(Listener, Model, Shared);
  }
  ~TestDisplay() { StopGameListener(Listener); }
  // The model may be read once the listener has stopped.
  void Stop() { StopGameListener(Listener); }
  // Listens again, on a new port, with the same board.
  void Restart() {
    Listener.StopFlag.store(0);
    EXPECT_EQ(OpenGameListener(Listener, 0), 0);
    StartGameListener(Listener, Model, Shared);
  }
  std::string Status() {
    std::lock_guard<std::mutex> lock(Shared.Mutex);
    return Shared.Board.Status;
  }
  int Connected() {
    std::lock_guard<std::mutex> lock(Shared.Mutex);
    return Shared.ConnectedFlag;
  }
};

int WaitFor(const std::function<bool()>& condition) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(WAIT_MS);
  while (!condition()) {
    if (Clock::now() > deadline) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return 1;
}

int ConnectGame(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  return fd;
}

// Writes the bytes in pieces of the given size, each on its own.
void SendPieces(int fd, const std::string& bytes, size_t piece) {
  for (size_t at = 0; at < bytes.size(); at += piece) {
    const size_t n = std::min(piece, bytes.size() - at);
    ASSERT_EQ(send(fd, bytes.data() + at, n, MSG_NOSIGNAL), static_cast<ssize_t>(n));
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

// 1 when the display has closed the connection, 0 when it is still open
// after WAIT_MS.
int ClosedByDisplay(int fd) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(WAIT_MS);
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return 0;
    pollfd watch{fd, POLLIN, 0};
    if (poll(&watch, 1, static_cast<int>(left)) <= 0) return 0;
    char buffer[64];
    if (read(fd, buffer, sizeof buffer) <= 0) return 1;
  }
}

std::string Update(const std::string& status, const std::string& cells = "") {
  return "L -1 -1 -1 -1\nN -1 -1 -1 -1\n" + cells + "T" + status + "\nD\n";
}

TEST(GameConnection, PublishesEachFinishedUpdateAndStopsAtQuit) {
  TestDisplay display;
  const std::string bytes =
      "C\nL -1 -1 -1 -1\nN -1 -1 -1 -1\nTMove (0/0) WHITE is moving\nD\n"
      "bogus line\n" +
      std::string(3 * MAX_DISPLAY_LINE, 'z') +
      "\nM 0 0 1 1\nS 2 0 1 2 1\nL -1 -1 2 0\nTMove (1/1) BLACK is moving\nD\n";
  const int game = ConnectGame(display.Listener.Port);
  ASSERT_TRUE(WaitFor([&] { return display.Connected() == 1; }));
  SendPieces(game, bytes, 5);
  // What follows Q in the same piece is not taken.
  SendPieces(game, "Q\nS 3 0 1 0 0\nD\n", 64);
  // Q ends the connection: the display closes it and says so.
  EXPECT_TRUE(ClosedByDisplay(game));
  ASSERT_TRUE(WaitFor([&] { return display.Connected() == 0; }));
  close(game);
  display.Stop();
  EXPECT_EQ(display.Model.UpdateCount, 2);
  EXPECT_EQ(display.Shared.Board.Cells[2][0].Owner, LIFE);
  EXPECT_STREQ(display.Shared.Board.Status, "Move (1/1) BLACK is moving");
  // Nothing after Q is taken.
  EXPECT_EQ(display.Model.Working.Cells[3][0].Height, 0);
}

TEST(GameConnection, KeepsTheLastFinishedUpdateWhenTheGameDropsMidway) {
  TestDisplay display;
  int game = ConnectGame(display.Listener.Port);
  SendPieces(game, "C\nS 5 2 1 0 0\nTMove (1/1) BLACK is moving\nD\nS 5 2 0 3 0\nS 6", 4);
  close(game);
  ASSERT_TRUE(WaitFor([&] { return display.Connected() == 0; }));
  display.Stop();
  EXPECT_EQ(display.Shared.Board.Cells[5][2].Height, 1);
  EXPECT_STREQ(display.Shared.Board.Status, "Move (1/1) BLACK is moving");
  EXPECT_EQ(display.Model.InUpdateFlag, 1);
  // The next connection goes on from there.
  display.Restart();
  game = ConnectGame(display.Listener.Port);
  SendPieces(game, "TMove (2/2) WHITE is moving\nD\n", 64);
  ASSERT_TRUE(WaitFor([&] { return display.Status() == "Move (2/2) WHITE is moving"; }));
  close(game);
  ASSERT_TRUE(WaitFor([&] { return display.Connected() == 0; }));
  display.Stop();
  EXPECT_EQ(display.Shared.Board.Cells[5][2].Height, 0);
}

// A second game that connects while the first is shown takes over with its
// first line, from a clear board; the first is closed.
TEST(GameConnection, TheNewestGameTakesOverAndTheOlderOneIsClosed) {
  TestDisplay display;
  const int first = ConnectGame(display.Listener.Port);
  SendPieces(first, "C\n" + Update("Move (7/7) BLACK is moving", "S 5 2 1 0 0\n"), 4096);
  ASSERT_TRUE(WaitFor([&] { return display.Status() == "Move (7/7) BLACK is moving"; }));

  const int second = ConnectGame(display.Listener.Port);
  SendPieces(second, "C\n" + Update("Move (0/0) WHITE is moving"), 4096);
  ASSERT_TRUE(WaitFor([&] { return display.Status() == "Move (0/0) WHITE is moving"; }));
  EXPECT_TRUE(ClosedByDisplay(first));
  // The older game's lines no longer reach the page, the newer game's do.
  send(first, "TMove (8/8) WHITE is moving\nD\n", 31, MSG_NOSIGNAL);
  SendPieces(second, Update("Move (1/1) BLACK is moving", "S 2 0 1 2 1\n"), 4096);
  ASSERT_TRUE(WaitFor([&] { return display.Status() == "Move (1/1) BLACK is moving"; }));
  EXPECT_EQ(display.Connected(), 1);
  close(first);
  close(second);
  ASSERT_TRUE(WaitFor([&] { return display.Connected() == 0; }));
  display.Stop();
  EXPECT_EQ(display.Shared.Board.Cells[5][2].Height, 0) << "the first game's stone stayed";
  EXPECT_EQ(display.Shared.Board.Cells[2][0].Owner, LIFE);
}

// Connections that send nothing, garbage or a lone Q neither hold up a
// game that connects after them nor push aside the game shown, and each is
// closed once its first-line time is up.
TEST(GameConnection, IdleConnectionsNeitherBlockNorTakeOver) {
  constexpr int TIMEOUT_MS = 300;
  TestDisplay display(TIMEOUT_MS);
  std::vector<int> idle;
  for (int i = 0; i < 3; ++i) idle.push_back(ConnectGame(display.Listener.Port));
  const int garbage = ConnectGame(display.Listener.Port);
  SendPieces(garbage, "hello\nGET / HTTP/1.1\n", 4096);

  const int game = ConnectGame(display.Listener.Port);
  SendPieces(game, "C\n" + Update("Move (0/0) WHITE is moving"), 4096);
  ASSERT_TRUE(WaitFor([&] { return display.Status() == "Move (0/0) WHITE is moving"; }));
  const int quitter = ConnectGame(display.Listener.Port);
  SendPieces(quitter, "Q\n", 4096);

  for (int fd : idle) EXPECT_TRUE(ClosedByDisplay(fd));
  EXPECT_TRUE(ClosedByDisplay(garbage));
  EXPECT_TRUE(ClosedByDisplay(quitter));
  // The game stays, past the time-out, and goes on.
  std::this_thread::sleep_for(std::chrono::milliseconds(2 * TIMEOUT_MS));
  SendPieces(game, Update("Move (1/1) BLACK is moving"), 4096);
  ASSERT_TRUE(WaitFor([&] { return display.Status() == "Move (1/1) BLACK is moving"; }));
  EXPECT_EQ(display.Connected(), 1);
  for (int fd : idle) close(fd);
  close(garbage);
  close(quitter);
  close(game);
}

// More idle connections than the display holds, with a time-out too long to
// help: the game that connects last is still shown, and the oldest idle
// connections make room for it.
TEST(GameConnection, MoreIdleConnectionsThanSlotsDoNotLockOutTheGame) {
  TestDisplay display(60 * 1000);
  std::vector<int> idle;
  for (int i = 0; i < 2 * MAX_GAME_CONNECTIONS; ++i) {
    idle.push_back(ConnectGame(display.Listener.Port));
  }
  const int game = ConnectGame(display.Listener.Port);
  SendPieces(game, "C\n" + Update("Move (0/0) WHITE is moving"), 4096);
  ASSERT_TRUE(WaitFor([&] { return display.Status() == "Move (0/0) WHITE is moving"; }));
  EXPECT_TRUE(ClosedByDisplay(idle.front()));
  for (int fd : idle) close(fd);
  close(game);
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
