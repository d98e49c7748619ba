#include "display_link/link.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <regex>
#include <string>

#include "base/support.h"
#include "rules/movegen.h"
#include "rules/start_position.h"
#include "rules/test_board.h"

namespace {
const char* const NO_LAST = "L -1 -1 -1 -1\n";
const char* const NO_NEXT = "N -1 -1 -1 -1\n";
const char* const LINK_CLOSED =
    "Display link closed: the display does not take updates. Type /gui 1 to connect again.\n";

// Every cell of the configured dimensions as S lines, rows from the top;
// with stacksOnly, only the cells that hold a stack.
std::string AllCells(const Position& p, bool stacksOnly = false) {
  std::string text;
  char line[64];
  for (int y = 0; y < GlobCfg.BoardYDim; ++y) {
    for (int x = 0; x < GlobCfg.BoardXDim; ++x) {
      const Cell& c = p.Board[x][y];
      if (stacksOnly && c.Height == 0) continue;
      std::snprintf(line, sizeof line, "S %i %i %i %i %i\n", x, y, c.Height, c.Owner, c.LifeFlag);
      text += line;
    }
  }
  return text;
}

class DisplayLink : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDefaultConfiguration();
    InitData();
    ForgetDisplayStateForTesting();
    history = std::make_unique<GameHistory>();
    listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    port = ntohs(address.sin_port);
    GlobCfg.GuiPort = port;
  }
  void TearDown() override {
    if (listener >= 0) close(listener);
  }

  // Opens the link, accepts it on the listener's side and returns that end.
  int Connect() {
    EXPECT_EQ(SocketOpen(GlobCfg.GuiSocket), 0);
    pollfd waiting{listener, POLLIN, 0};
    EXPECT_EQ(poll(&waiting, 1, 5000), 1);
    return accept(listener, nullptr, nullptr);
  }

  // One update over a fresh connection: everything the display receives
  // up to the close.
  std::string Update(int moveNr) {
    const int display = Connect();
    EXPECT_GE(display, 0);
    GUIPrintPosition(*history, moveNr);
    SocketClose(GlobCfg.GuiSocket);
    std::string received;
    char buffer[4096];
    for (;;) {
      pollfd waiting{display, POLLIN, 0};
      if (poll(&waiting, 1, 5000) != 1) break;
      const ssize_t n = read(display, buffer, sizeof buffer);
      if (n <= 0) break;
      received.append(buffer, static_cast<size_t>(n));
    }
    close(display);
    return received;
  }

  void SetPlacements(const int (*cells)[2], int count) {
    GenerateEmptyStartPosition(history->PositionList[0], CurrentBoardShape());
    for (int i = 0; i < count; ++i) {
      Move& m = history->MoveList[i];
      m = Move{SETUP_MOVE, cells[i][0], cells[i][1], 0};
      DoSetupMove(history->PositionList[i], m, history->PositionList[i + 1]);
    }
    history->MaxMoveNr = count;
  }

  // White's A3 (height 2) jumps over the empty B3 onto C3. The black pair
  // A2, A1 hangs on A3 alone and is cut off; B4 keeps the life stone on C4.
  // Black is then left without a stack and must pass.
  void SetStackMoveGame(bool withPass) {
    Position& p = history->PositionList[0];
    p = PositionFromPicture(R"(
      .  .  .  .  .  .  .  .  .  .  .
      .  W  L  .  .  .  .  .  .  .  .
      W2 .  B  L  .  .  .  .  .  .  .
      B  .  .  .  .  .  .  .  .  .  .
      B  .  .  .  .  .  .  .  .  .  .)");
    history->MoveList[0] = Move{NORMAL_MOVE, 0, 2, 0};
    DoMove(p, history->MoveList[0], history->PositionList[1]);
    history->MaxMoveNr = 1;
    if (withPass) {
      DoPassMove(history->PositionList[1], history->PositionList[2]);
      history->MoveList[1] = Move{PASS_MOVE, 0, 0, 0};
      history->MaxMoveNr = 2;
    }
  }

  std::unique_ptr<GameHistory> history;
  int listener = -1;
  int port = 0;
};

TEST_F(DisplayLink, FirstUpdateOfNormalSetupClearsTheDisplayOnce) {
  SetPlacements(nullptr, 0);
  EXPECT_EQ(Update(0), std::string("C\n") + NO_LAST + NO_NEXT + "TMove (0/0) WHITE is moving\nD\n");
  EXPECT_EQ(Update(0), std::string(NO_LAST) + NO_NEXT + "TMove (0/0) WHITE is moving\nD\n");
}

TEST_F(DisplayLink, FirstUpdateAfterRandomStartSendsEveryCell) {
  GenerateRandomStartPosition(history->PositionList[0], CurrentBoardShape());
  history->MaxMoveNr = 0;
  const std::string received = Update(0);
  EXPECT_EQ(received, std::string("C\n") + NO_LAST + NO_NEXT + AllCells(history->PositionList[0]) +
                          "TMove (0/0) WHITE is moving\nD\n");
  // The cut corners of the default board go out as empty cells.
  const char* const corners[] = {"S 0 0 0 3 0\n",  "S 1 0 0 3 0\n", "S 0 1 0 3 0\n",
                                 "S 10 3 0 3 0\n", "S 9 4 0 3 0\n", "S 10 4 0 3 0\n"};
  for (const char* corner : corners) EXPECT_NE(received.find(corner), std::string::npos) << corner;
}

// A game from a random start that the display first sees after its first
// half-move: the display has shown nothing of it, so the update clears it
// and sends every stack as a changed cell, with no stack move to replay on
// a board it never had (it would refuse one from an empty cell).
TEST_F(DisplayLink, FirstUpdateAfterTheFirstMoveOfARandomStartSendsEveryCell) {
  InitRandom(7);
  GenerateRandomStartPosition(history->PositionList[0], CurrentBoardShape());
  Move moves[MAX_MOVES];
  ASSERT_GT(GetPossibleMoves(history->PositionList[0], moves), 0);
  history->MoveList[0] = moves[0];
  DoMove(history->PositionList[0], moves[0], history->PositionList[1]);
  history->MaxMoveNr = 1;
  GlobCfg.GuiHighlighting = 0;
  EXPECT_EQ(Update(1), std::string("C\n") + NO_LAST + NO_NEXT +
                           AllCells(history->PositionList[1], true) +
                           "TMove (1/1) BLACK is moving\nD\n");
}

TEST_F(DisplayLink, PlacementIsOneCellWithoutStackMove) {
  const int cells[][2] = {{2, 0}};  // C5, a life stone
  SetPlacements(cells, 1);
  Update(0);
  EXPECT_EQ(Update(1), std::string("L -1 -1 2 0\n") + NO_NEXT +
                           "S 2 0 1 2 1\nTMove (1/1) BLACK is moving\nD\n");
}

struct StepCase {
  const char* name;
  bool highlighting;
  const char* expected;
};

class StackMoveStep : public DisplayLink, public ::testing::WithParamInterface<StepCase> {};

// The vacated source and the removed pair change height; C3 does not, the
// display merges it from the M line.
TEST_P(StackMoveStep, SendsMoveAndChangedHeightsOnly) {
  SetStackMoveGame(false);
  GlobCfg.GuiHighlighting = GetParam().highlighting ? 1 : 0;
  Update(0);
  EXPECT_EQ(Update(1), std::string(GetParam().expected) +
                           "M 0 2 2 2\nS 0 2 0 3 0\nS 0 3 0 3 0\nS 0 4 0 3 0\n"
                           "TMove (1/1) BLACK is moving\nD\n");
}

INSTANTIATE_TEST_SUITE_P(
    Highlighting, StackMoveStep,
    ::testing::Values(StepCase{"On", true, "L 0 2 2 2\nN -1 -1 -1 -1\n"},
                      StepCase{"Off", false, "L -1 -1 -1 -1\nN -1 -1 -1 -1\n"}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

TEST_F(DisplayLink, MergedStackIsSentWhenTheMoveRemovesIt) {
  // B3 steps onto C3 and leaves the life stone on A3 behind; C3 and D3 are
  // cut off, and nobody has a stack left to move.
  Position& p = history->PositionList[0];
  p = PositionFromPicture(R"(
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    L  W  B  W  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .)");
  history->MoveList[0] = Move{NORMAL_MOVE, 1, 2, 0};
  DoMove(p, history->MoveList[0], history->PositionList[1]);
  history->MaxMoveNr = 1;
  Update(0);
  EXPECT_EQ(Update(1),
            "L 1 2 2 2\nN -1 -1 -1 -1\nM 1 2 2 2\nS 1 2 0 3 0\nS 2 2 0 3 0\nS 3 2 0 3 0\n"
            "TMove (1/1) Game finished!  SCORE: 0:0\nD\n");
}

TEST_F(DisplayLink, GoingBackShowsTheNextMoveAndResendsEveryCell) {
  // White B3 steps onto C3, then Black E3 steps onto the life stone on D3.
  Position& p = history->PositionList[0];
  p = PositionFromPicture(R"(
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  W  W  L  B  B  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .)");
  history->MoveList[0] = Move{NORMAL_MOVE, 1, 2, 0};
  DoMove(p, history->MoveList[0], history->PositionList[1]);
  history->MoveList[1] = Move{NORMAL_MOVE, 4, 2, 3};
  DoMove(history->PositionList[1], history->MoveList[1], history->PositionList[2]);
  history->MaxMoveNr = 2;
  Update(0);
  Update(1);
  Update(2);
  EXPECT_EQ(Update(1), "L 1 2 2 2\nN 4 2 3 2\n" + AllCells(history->PositionList[1]) +
                           "TMove (1/2) BLACK is moving\nD\n");
  // Back at the start nothing is highlighted, not even the move that follows.
  EXPECT_EQ(Update(0),
            std::string(NO_LAST) + NO_NEXT + AllCells(p) + "TMove (0/2) WHITE is moving\nD\n");
}

TEST_F(DisplayLink, GoingBackInSetupShowsTheNextPlacement) {
  const int cells[][2] = {{2, 0}, {3, 0}};  // C5, D5
  SetPlacements(cells, 2);
  Update(0);
  Update(1);
  Update(2);
  EXPECT_EQ(Update(1), "L -1 -1 2 0\nN -1 -1 3 0\n" + AllCells(history->PositionList[1]) +
                           "TMove (1/2) BLACK is moving\nD\n");
}

TEST_F(DisplayLink, PassIsSkippedByLastMoveAndShownAsNoNextMove) {
  SetStackMoveGame(true);
  Update(0);
  EXPECT_EQ(Update(1),
            "L 0 2 2 2\nN -1 -1 -1 -1\nM 0 2 2 2\nS 0 2 0 3 0\nS 0 3 0 3 0\n"
            "S 0 4 0 3 0\nTMove (1/2) BLACK is moving\nD\n");
  EXPECT_EQ(Update(2), "L 0 2 2 2\nN -1 -1 -1 -1\nTMove (2/2) WHITE is moving\nD\n");
}

TEST_F(DisplayLink, PassAsFirstHalfMoveIsReportedAndHighlightsNothing) {
  SetStackMoveGame(true);
  // Start the game from the position in which Black cannot move.
  history->PositionList[0] = history->PositionList[1];
  history->PositionList[1] = history->PositionList[2];
  history->MaxMoveNr = 1;
  testing::internal::CaptureStdout();
  const std::string received = Update(1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "GUIPrintPosition: Bad logical error, Bug in program!\n");
  EXPECT_EQ(received, std::string("C\n") + NO_LAST + NO_NEXT +
                          "S 1 1 1 0 0\nS 2 1 1 2 1\nS 2 2 3 0 0\nS 3 2 1 2 1\n"
                          "TMove (1/1) WHITE is moving\nD\n");
}

TEST_F(DisplayLink, EndOfGameShowsTheScore) {
  Position& p = history->PositionList[0];
  p = PositionFromPicture(R"(
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  w4 .  .  .  .  L
    .  .  .  .  .  .  .  .  .  .  .
    B2 .  .  .  .  .  .  .  .  .  .)");
  history->MaxMoveNr = 0;
  EXPECT_EQ(Update(0), std::string("C\n") + NO_LAST + NO_NEXT + AllCells(p) +
                           "TMove (0/0) Game finished!  SCORE: 4:2\nD\n");
}

TEST_F(DisplayLink, PositionBeyondTheGameIsAnInternalFault) {
  SetPlacements(nullptr, 0);
  EXPECT_EXIT(GUIPrintPosition(*history, 1), ::testing::ExitedWithCode(1),
              "GUIPrintPosition: Error: MoveNr 1 outside the game");
}

TEST_F(DisplayLink, OpenFailsWithoutListenerAndLeavesNoDescriptor) {
  close(listener);
  listener = -1;
  int fd = 1234;
  testing::internal::CaptureStderr();
  EXPECT_EQ(SocketOpen(fd), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Socket connection to gui failed!\n");
  EXPECT_EQ(fd, -1);
}

TEST_F(DisplayLink, OnlyTheLowSixteenBitsOfThePortCount) {
  GlobCfg.GuiPort = port + 0x30000;
  int fd = -1;
  ASSERT_EQ(SocketOpen(fd), 0);
  const int display = accept(listener, nullptr, nullptr);
  EXPECT_GE(display, 0);
  EXPECT_EQ(SocketSendString(fd, "Q\n"), 2);
  char buffer[8] = {};
  EXPECT_EQ(read(display, buffer, sizeof buffer), 2);
  EXPECT_STREQ(buffer, "Q\n");
  SocketClose(fd);
  close(display);
}

// A display that goes away must not end the game: the write fails, the loss
// is reported once, the link is closed and switched off, and the game goes
// on. The next connection starts from a cleared display, since what the lost
// one showed is unknown.
TEST_F(DisplayLink, DisplayThatWentAwayIsReportedOnceAndDropped) {
  SetStackMoveGame(false);
  GlobCfg.Gui = 1;
  const int display = Connect();
  ASSERT_GE(display, 0);
  linger reset{1, 0};
  ASSERT_EQ(setsockopt(display, SOL_SOCKET, SO_LINGER, &reset, sizeof reset), 0);
  close(display);

  // Written directly, every failed send is reported.
  testing::internal::CaptureStderr();
  int failures = 0;
  for (int i = 0; i < 100 && failures < 3; ++i) {
    if (SocketSendString(GlobCfg.GuiSocket, "D\n") < 0)
      ++failures;
    else
      usleep(1000);
  }
  EXPECT_EQ(failures, 3);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Socket write error!\nSocket write error!\nSocket write error!\n");

  // An update over the lost link reports it once, not once per line.
  testing::internal::CaptureStderr();
  GUIPrintPosition(*history, 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            std::string("Socket write error!\n") + LINK_CLOSED);
  EXPECT_EQ(GlobCfg.Gui, 0);
  EXPECT_EQ(GlobCfg.GuiSocket, -1);

  EXPECT_EQ(Update(1), std::string("C\n") + "L 0 2 2 2\nN -1 -1 -1 -1\n" +
                           AllCells(history->PositionList[1]) + "TMove (1/1) BLACK is moving\nD\n");
}

// Reads what the display side has received, up to the end of the stream.
std::string ReceiveAll(int display) {
  std::string received;
  char buffer[65536];
  for (int i = 0; i < 100000; ++i) {
    pollfd waiting{display, POLLIN, 0};
    if (poll(&waiting, 1, 5000) != 1) {
      ADD_FAILURE() << "the stream did not end";
      break;
    }
    const ssize_t n = read(display, buffer, sizeof buffer);
    if (n <= 0) break;
    received.append(buffer, static_cast<size_t>(n));
  }
  return received;
}

bool IsProtocolLine(const std::string& line) {
  static const std::regex LINE(
      "C|D|Q|[LNM]( -?[0-9]+){4}|S( -?[0-9]+){5}|TMove \\([0-9]+/[0-9]+\\) [A-Za-z :!0-9]+");
  return std::regex_match(line, LINE);
}

// As the fault was found: a display that accepts the connection and then
// stops reading (stopped with SIGSTOP, or slow) filled the socket, and the
// game hung in a write. Now the update that does not fit is the last: the
// loss is reported once, the link is closed, and what the display received
// is whole lines, at most one of them torn off at the very end.
TEST_F(DisplayLink, DisplayThatStopsReadingIsDroppedAndNeverWaitedFor) {
  SetStackMoveGame(false);
  // Small buffers fill after a few updates; the link must not depend on it.
  const int small = 4096;
  ASSERT_EQ(setsockopt(listener, SOL_SOCKET, SO_RCVBUF, &small, sizeof small), 0);
  GlobCfg.Gui = 1;
  const int display = Connect();
  ASSERT_GE(display, 0);
  ASSERT_EQ(setsockopt(GlobCfg.GuiSocket, SOL_SOCKET, SO_SNDBUF, &small, sizeof small), 0);

  // A blocking write would hang here; the watchdog turns that into a failure.
  alarm(60);
  testing::internal::CaptureStderr();
  int updates = 0;
  // Between the two positions every other update sends every cell.
  for (; updates < 100000 && GlobCfg.Gui != 0; ++updates) GUIPrintPosition(*history, updates % 2);
  const std::string errors = testing::internal::GetCapturedStderr();
  alarm(0);
  EXPECT_EQ(GlobCfg.Gui, 0);
  EXPECT_EQ(GlobCfg.GuiSocket, -1);
  EXPECT_GT(updates, 1);
  EXPECT_EQ(errors, std::string("Socket write error!\n") + LINK_CLOSED);

  const std::string received = ReceiveAll(display);
  close(display);
  ASSERT_EQ(received.compare(0, 2, "C\n"), 0);
  std::string::size_type start = 0;
  for (std::string::size_type end; (end = received.find('\n', start)) != std::string::npos;
       start = end + 1) {
    const std::string line = received.substr(start, end - start);
    ASSERT_TRUE(IsProtocolLine(line)) << "line \"" << line << "\" at byte " << start;
  }

  // The gui command connects again (the link is off, not "already enabled"),
  // and the new display is cleared and shown every cell.
  ASSERT_EQ(GlobCfg.Gui, 0);
  testing::internal::CaptureStdout();
  ConnectDisplay();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Connection to GUI successfully established!\n");
  pollfd waiting{listener, POLLIN, 0};
  ASSERT_EQ(poll(&waiting, 1, 5000), 1);
  const int again = accept(listener, nullptr, nullptr);
  ASSERT_GE(again, 0);
  GUIPrintPosition(*history, 1);
  DisconnectDisplay();
  EXPECT_EQ(ReceiveAll(again), std::string("C\n") + "L 0 2 2 2\nN -1 -1 -1 -1\n" +
                                   AllCells(history->PositionList[1]) +
                                   "TMove (1/1) BLACK is moving\nD\nQ\n");
  close(again);
}
}  // namespace
