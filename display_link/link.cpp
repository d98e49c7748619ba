#include "display_link/link.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "base/support.h"
#include "rules/end_of_game.h"
#include "rules/movegen.h"
#include "rules/start_position.h"

namespace {
// The display runs on this machine; the address is looked up from its text.
constexpr const char* GUI_HOST = "127.0.0.1";

// Room for the longest protocol line: "T", the move counter and the score.
constexpr int LINE_SIZE = 96;

// A display that listens but does not accept (its queue of connections
// full) is given this long before the game goes on without it.
constexpr int CONNECT_TIMEOUT_MS = 3000;

// LastMoveNr after a lost link: no MoveNr follows it, so the next update
// sends every cell.
constexpr int UNKNOWN_MOVE_NR = -2;

// What the display shows, as far as this side knows: the position of the
// last update and its number. Made on the first update and kept for the
// whole run, also while the link is off.
Position* LastPosition = nullptr;
int LastMoveNr = 0;

// Set when the display did not take a line; nothing more is sent on that
// connection, so the display never receives a torn line followed by more.
bool LinkLost = false;

void ReportError(const char* text) {
  std::fflush(stdout);
  std::fputs(text, stderr);
}

// One protocol line to the display. A line it does not take whole (its
// socket full, or any error) loses the link: SocketSend has said so once,
// and the rest of the update is not sent.
void SendLine(const char* text) {
  if (LinkLost) return;
  const int length = static_cast<int>(std::strlen(text));
  if (SocketSend(GlobCfg.GuiSocket, text, length) != length) LinkLost = true;
}

// Closes a lost link and switches the display off, so that the game goes on
// at full speed; the gui command can connect again. What the display shows
// is unknown now, so the next connection starts from a cleared display.
void DropLostLink() {
  LinkLost = false;
  std::fflush(stdout);
  std::fputs(
      "Display link closed: the display does not take updates. Type /gui 1 to connect again.\n",
      stderr);
  SocketClose(GlobCfg.GuiSocket);
  GlobCfg.GuiSocket = -1;
  GlobCfg.Gui = 0;
  delete LastPosition;
  LastPosition = nullptr;
  LastMoveNr = UNKNOWN_MOVE_NR;
}

// Connects fd without blocking longer than CONNECT_TIMEOUT_MS. Returns 0
// when connected.
int ConnectWithin(int fd, const sockaddr_in& address) {
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return 0;
  if (errno != EINPROGRESS) return 1;
  pollfd waiting{fd, POLLOUT, 0};
  if (poll(&waiting, 1, CONNECT_TIMEOUT_MS) != 1) return 1;
  int error = 0;
  socklen_t size = sizeof error;
  if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) return 1;
  return 0;
}

// The whole records, cells outside the board included, field by field so
// that padding bytes play no part.
bool SamePosition(const Position& a, const Position& b) {
  for (int x = 0; x < MAX_X_DIM; ++x) {
    for (int y = 0; y < MAX_Y_DIM; ++y) {
      const Cell& ca = a.Board[x][y];
      const Cell& cb = b.Board[x][y];
      if (ca.Height != cb.Height || ca.LifeFlag != cb.LifeFlag || ca.Owner != cb.Owner)
        return false;
    }
  }
  return a.ActivePlayer == b.ActivePlayer && a.Value == b.Value && a.ExactFlag == b.ExactFlag &&
         a.EndFlag == b.EndFlag && a.SetupCount == b.SetupCount;
}

// Sends "<tag> sx sy tx ty" for move m played in position q: a placement
// has no source and is written "-1 -1 x y".
void SendMoveLine(char tag, const Position& q, const Move& m) {
  char line[LINE_SIZE];
  if (q.SetupCount != 0) {
    std::snprintf(line, sizeof line, "%c -1 -1 %i %i\n", tag, m.X, m.Y);
  } else {
    std::snprintf(line, sizeof line, "%c %i %i %i %i\n", tag, m.X, m.Y, TargetX(q, m),
                  TargetY(q, m));
  }
  SendLine(line);
}

void SendNoMoveLine(char tag) {
  char line[LINE_SIZE];
  std::snprintf(line, sizeof line, "%c -1 -1 -1 -1\n", tag);
  SendLine(line);
}

void SendCellLine(const Position& p, int x, int y) {
  const Cell& cell = p.Board[x][y];
  char line[LINE_SIZE];
  std::snprintf(line, sizeof line, "S %i %i %i %i %i\n", x, y, cell.Height, cell.Owner,
                cell.LifeFlag);
  SendLine(line);
}
}  // namespace

int SocketOpen(int& fd) {
  fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) {
    ReportError("Opening of socket failed!\n");
    return 1;
  }

  addrinfo hints;
  std::memset(&hints, 0, sizeof hints);
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICHOST;
  addrinfo* found = nullptr;
  if (getaddrinfo(GUI_HOST, nullptr, &hints, &found) != 0 || found == nullptr) {
    std::fflush(stdout);
    std::fprintf(stderr, "Unknown host: \"%s\"!\n", GUI_HOST);
    close(fd);
    fd = -1;
    return 1;
  }
  sockaddr_in address;
  std::memcpy(&address, found->ai_addr, sizeof address);
  freeaddrinfo(found);
  address.sin_port = htons(static_cast<uint16_t>(GlobCfg.GuiPort & 0xFFFF));

  // The link never waits for the display: writes that would block fail
  // instead (see SendLine). A socket whose connect failed is in an undefined
  // state; it is closed so that neither it nor its number is used again.
  if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK) != 0 || ConnectWithin(fd, address) != 0) {
    ReportError("Socket connection to gui failed!\n");
    close(fd);
    fd = -1;
    return 1;
  }
  return 0;
}

void SocketClose(int fd) {
  if (close(fd) != 0) ReportError("Closing of socket failed!\n");
}

int SocketSend(int fd, const void* data, int length) {
  // MSG_NOSIGNAL: a display that has closed its end must not kill the game.
  // MSG_DONTWAIT: nor may one that has stopped reading hold it up.
  const int result =
      static_cast<int>(send(fd, data, static_cast<size_t>(length), MSG_NOSIGNAL | MSG_DONTWAIT));
  if (result != length) ReportError("Socket write error!\n");
  return result;
}

int SocketSendString(int fd, const char* text) {
  return SocketSend(fd, text, static_cast<int>(std::strlen(text)));
}

void GUIPrintPosition(const GameHistory& history, int MoveNr) {
  const Position* const positions = history.PositionList;
  const Move* const moves = history.MoveList;
  if (MoveNr < 0 || MoveNr > history.MaxMoveNr || history.MaxMoveNr >= MAX_HISTORY)
    ErrorExit("GUIPrintPosition: Error: MoveNr %i outside the game (MaxMoveNr=%i)!\n", MoveNr,
              history.MaxMoveNr);

  // Step 1. The first update of the run starts the display from an empty board.
  if (LastPosition == nullptr) {
    LastPosition = new (std::nothrow) Position;
    if (LastPosition == nullptr)
      ErrorExit("GUIPrintPosition: Error: malloc for LastPosition failed!\n");
    GenerateEmptyStartPosition(*LastPosition, CurrentBoardShape());
    SendLine("C\n");
  }

  // Step 2. The last and the next move. A side without a move passed, so the
  // last move shown is the one before the pass, and a pass to come shows none.
  if (GlobCfg.GuiHighlighting == 0 || MoveNr == 0) {
    SendNoMoveLine('L');
    SendNoMoveLine('N');
  } else {
    if (GetNumMoves(positions[MoveNr - 1]) != 0) {
      SendMoveLine('L', positions[MoveNr - 1], moves[MoveNr - 1]);
    } else if (MoveNr >= 2) {
      SendMoveLine('L', positions[MoveNr - 2], moves[MoveNr - 2]);
    } else {
      // A pass as the first half-move of the game cannot happen.
      std::printf("GUIPrintPosition: Bad logical error, Bug in program!\n");
      SendNoMoveLine('L');
    }
    if (MoveNr < history.MaxMoveNr && GetNumMoves(positions[MoveNr]) != 0)
      SendMoveLine('N', positions[MoveNr], moves[MoveNr]);
    else
      SendNoMoveLine('N');
  }

  // Step 3. One stack move further: the display moves the stack itself, so
  // the merged target is not reported again as a changed height. It can
  // only move a stack it shows: a game from a random start first seen after
  // its first half-move has its stacks sent as changed cells instead.
  const bool stepwise = (MoveNr == LastMoveNr + 1);
  if (stepwise && positions[MoveNr - 1].SetupCount == 0 &&
      GetNumMoves(positions[MoveNr - 1]) != 0 &&
      LastPosition->Board[moves[MoveNr - 1].X][moves[MoveNr - 1].Y].Height != 0) {
    const Move& m = moves[MoveNr - 1];
    const int h = LastPosition->Board[m.X][m.Y].Height;
    const int tx = m.X + h * xF[m.Dir];
    const int ty = m.Y + h * yF[m.Dir];
    char line[LINE_SIZE];
    std::snprintf(line, sizeof line, "M %i %i %i %i\n", m.X, m.Y, tx, ty);
    SendLine(line);
    // When the display showed another game (a load), the target may lie off
    // the array; the full copy below puts the record right again.
    if (tx >= 0 && tx < positions[MoveNr].XDim && ty >= 0 && ty < positions[MoveNr].YDim)
      LastPosition->Board[tx][ty].Height += h;
  }

  // Step 4. The cells: after one half-move only the changed heights, after
  // any jump every cell of the game's dimensions.
  if (!SamePosition(*LastPosition, positions[MoveNr])) {
    for (int y = 0; y < positions[MoveNr].YDim; ++y) {
      for (int x = 0; x < positions[MoveNr].XDim; ++x) {
        if (!stepwise || positions[MoveNr].Board[x][y].Height != LastPosition->Board[x][y].Height)
          SendCellLine(positions[MoveNr], x, y);
      }
    }
  }

  // Step 5. The status line and the end of the update.
  char line[LINE_SIZE];
  if (IsEndPosition(positions[MoveNr])) {
    int white, black;
    GetScore(positions[MoveNr], white, black);
    std::snprintf(line, sizeof line, "TMove (%i/%i) Game finished!  SCORE: %i:%i\n", MoveNr,
                  history.MaxMoveNr, white, black);
  } else {
    std::snprintf(line, sizeof line, "TMove (%i/%i) %s is moving\n", MoveNr, history.MaxMoveNr,
                  positions[MoveNr].ActivePlayer == WHITE ? "WHITE" : "BLACK");
  }
  SendLine(line);
  SendLine("D\n");

  // Step 6. The display now shows this position, unless it stopped taking
  // the update.
  *LastPosition = positions[MoveNr];
  LastMoveNr = MoveNr;
  if (LinkLost) DropLostLink();
}

void ForgetDisplayStateForTesting() {
  delete LastPosition;
  LastPosition = nullptr;
  LastMoveNr = 0;
  LinkLost = false;
}

void ConnectDisplay() {
  // The reason of a failure goes to standard error; keep the order.
  std::fflush(stdout);
  LinkLost = false;
  if (SocketOpen(GlobCfg.GuiSocket) != 0) {
    std::printf("Connection to GUI could not be established!\nGUI is disabled!\n");
    GlobCfg.Gui = 0;
  } else {
    std::printf("Connection to GUI successfully established!\n");
  }
}

void DisconnectDisplay() {
  GlobCfg.Gui = 0;
  SendLine("Q\n");
  LinkLost = false;
  SocketClose(GlobCfg.GuiSocket);
}
