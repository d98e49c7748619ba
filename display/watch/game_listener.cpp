#include "display/watch/game_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "display/log.h"

namespace {
using Clock = std::chrono::steady_clock;

// How often a waiting thread looks at the stop flag.
constexpr int POLL_INTERVAL_MS = 200;
// Connections the kernel may hold before the thread accepts them; the
// thread accepts at once, so a few suffice.
constexpr int LISTEN_BACKLOG = 16;
// A game that sends nothing but garbage should not flood the log.
constexpr int MAX_LOGGED_BAD_LINES = 50;
constexpr size_t READ_CHUNK = 4096;

struct GameConnection {
  int Fd = -1;  // -1: the slot is free
  LineReader Reader;
  int BadLines = 0;
  int ValidFlag = 0;  // has sent a line the display could read
  int QuitFlag = 0;
  Clock::time_point AcceptedAt;
};

// Everything the listener thread owns. Shown is the slot of the game on the
// page, or -1.
struct ListenerState {
  GameListener& Listener;
  BoardModel& Model;
  SharedBoard& Shared;
  GameConnection Games[MAX_GAME_CONNECTIONS];
  int Shown = -1;
  int ConnectedFlag = 0;  // as last published
};

void ReportBadLine(GameConnection& game, const char* line, size_t length, const char* why) {
  ++game.BadLines;
  if (game.BadLines > MAX_LOGGED_BAD_LINES) return;
  LogLine(line, length, "ignored a line from the game (%s)", why);
  if (game.BadLines == MAX_LOGGED_BAD_LINES) {
    LogMessage("further bad lines of this connection are not logged");
  }
}

void CloseGame(ListenerState& state, int slot) {
  GameConnection& game = state.Games[slot];
  close(game.Fd);
  game.Fd = -1;
  if (state.Shown == slot) state.Shown = -1;
}

// How the shown game's connection ended, for the log.
void LogShownGameEnd(const ListenerState& state, const GameConnection& game) {
  if (game.QuitFlag) {
    LogMessage("the game closed the connection");
  } else if (PendingLineBytes(game.Reader) > 0 || state.Model.InUpdateFlag) {
    // The lines since the last D stay in the working board: the game
    // counts them as shown and will not send them again.
    LogMessage(
        "the game went away in the middle of an update; the board shows the last "
        "complete one");
  } else {
    LogMessage("the game went away without Q");
  }
}

void ApplyShownLine(ListenerState& state, GameConnection& game, const DisplayCommand& command,
                    const char* line, size_t length) {
  if (command.Kind == QUIT_GAME) {
    game.QuitFlag = 1;
    return;
  }
  const char* error = nullptr;
  switch (ApplyDisplayCommand(state.Model, command, error)) {
    case APPLY_UPDATED:
      PublishBoard(state.Shared, state.Model.Shown);
      break;
    case APPLY_REFUSED:
      ReportBadLine(game, line, length, error);
      break;
    case APPLY_DONE:
      break;
  }
}

void TakeLine(ListenerState& state, int slot, const char* line, size_t length) {
  GameConnection& game = state.Games[slot];
  if (game.QuitFlag) return;
  const DisplayCommand command = ParseDisplayLine(line, length);
  if (command.Kind == BAD_LINE) {
    ReportBadLine(game, line, length, command.Error);
    return;
  }
  game.ValidFlag = 1;
  if (slot != state.Shown) {
    // A Q alone does not push the shown game aside.
    if (command.Kind == QUIT_GAME) {
      game.QuitFlag = 1;
      return;
    }
    if (state.Shown >= 0) {
      LogMessage("a newer game connection took over; the older one is closed");
      CloseGame(state, state.Shown);
    }
    state.Shown = slot;
  }
  ApplyShownLine(state, game, command, line, length);
}

// Reads what the connection has sent; closes it at its end.
void ReadGame(ListenerState& state, int slot) {
  GameConnection& game = state.Games[slot];
  char buffer[READ_CHUNK];
  const ssize_t got = read(game.Fd, buffer, sizeof buffer);
  int endedFlag = 0;
  if (got < 0) {
    if (errno == EINTR || errno == EAGAIN) return;
    LogMessage("reading from the game failed: %s", std::strerror(errno));
    endedFlag = 1;
  } else if (got == 0) {
    endedFlag = 1;
  } else {
    FeedLineReader(
        game.Reader, buffer, static_cast<size_t>(got),
        [&](const char* line, size_t length) { TakeLine(state, slot, line, length); },
        [&] { ReportBadLine(game, game.Reader.Buffer, MAX_DISPLAY_LINE, "line too long"); });
  }
  if (!endedFlag && !game.QuitFlag) return;
  if (slot == state.Shown) LogShownGameEnd(state, game);
  CloseGame(state, slot);
}

// The slot for a new connection: a free one, else the one of the oldest
// connection that has sent no valid line yet, which is closed.
int FreeSlot(ListenerState& state) {
  int oldest = -1;
  for (int slot = 0; slot < MAX_GAME_CONNECTIONS; ++slot) {
    const GameConnection& game = state.Games[slot];
    if (game.Fd < 0) return slot;
    if (!game.ValidFlag && (oldest < 0 || game.AcceptedAt < state.Games[oldest].AcceptedAt)) {
      oldest = slot;
    }
  }
  if (oldest >= 0) {
    LogMessage("too many game connections; closed the oldest one that sent nothing valid");
    CloseGame(state, oldest);
  }
  return oldest;
}

void AcceptGame(ListenerState& state) {
  const int fd = accept4(state.Listener.ListenFd, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return;
  const int slot = FreeSlot(state);
  if (slot < 0) {
    close(fd);
    return;
  }
  GameConnection& game = state.Games[slot];
  game = GameConnection();
  game.Fd = fd;
  ResetLineReader(game.Reader);
  game.AcceptedAt = Clock::now();
  LogMessage("a game connected");
  // With no game on the page, the new one is shown at once.
  if (state.Shown < 0) state.Shown = slot;
}

// Closes the connections whose first-line time is up; returns the time to
// the next such deadline, at most POLL_INTERVAL_MS.
int CloseSilentGames(ListenerState& state) {
  const Clock::time_point now = Clock::now();
  const auto timeout = std::chrono::milliseconds(state.Listener.FirstLineTimeoutMs);
  int waitMs = POLL_INTERVAL_MS;
  for (int slot = 0; slot < MAX_GAME_CONNECTIONS; ++slot) {
    const GameConnection& game = state.Games[slot];
    if (game.Fd < 0 || game.ValidFlag) continue;
    const Clock::time_point deadline = game.AcceptedAt + timeout;
    if (deadline <= now) {
      LogMessage("closed a game connection that sent no valid line within %d ms",
                 state.Listener.FirstLineTimeoutMs);
      CloseGame(state, slot);
      continue;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
    waitMs = std::min(waitMs, static_cast<int>(left.count()) + 1);
  }
  return waitMs;
}

void RunGameListener(ListenerState& state) {
  while (!state.Listener.StopFlag.load()) {
    // Step 1. Time-outs, and the page's connection flag.
    const int waitMs = CloseSilentGames(state);
    const int connectedFlag = state.Shown >= 0;
    if (connectedFlag != state.ConnectedFlag) {
      state.ConnectedFlag = connectedFlag;
      PublishConnected(state.Shared, connectedFlag);
    }

    // Step 2. Wait for a new connection or lines on any of them.
    pollfd watch[MAX_GAME_CONNECTIONS + 1];
    int slots[MAX_GAME_CONNECTIONS + 1];
    int count = 0;
    watch[count] = {state.Listener.ListenFd, POLLIN, 0};
    slots[count++] = -1;
    for (int slot = 0; slot < MAX_GAME_CONNECTIONS; ++slot) {
      if (state.Games[slot].Fd < 0) continue;
      watch[count] = {state.Games[slot].Fd, POLLIN, 0};
      slots[count++] = slot;
    }
    const int ready = poll(watch, static_cast<nfds_t>(count), waitMs);
    if (ready <= 0) continue;

    // Step 3. Lines first, in the order of the slots, then the newcomer.
    for (int i = 1; i < count; ++i) {
      if (watch[i].revents && state.Games[slots[i]].Fd == watch[i].fd) ReadGame(state, slots[i]);
    }
    if (watch[0].revents & POLLIN) AcceptGame(state);
  }
  for (int slot = 0; slot < MAX_GAME_CONNECTIONS; ++slot) {
    if (state.Games[slot].Fd >= 0) CloseGame(state, slot);
  }
  if (state.ConnectedFlag) PublishConnected(state.Shared, 0);
}
}  // namespace

int OpenGameListener(GameListener& listener, int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    LogMessage("cannot create the game socket: %s", std::strerror(errno));
    return 1;
  }
  const int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(fd, LISTEN_BACKLOG) != 0) {
    LogMessage("cannot listen for the game on 127.0.0.1:%d: %s", port, std::strerror(errno));
    close(fd);
    return 1;
  }
  socklen_t size = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  listener.ListenFd = fd;
  listener.Port = ntohs(address.sin_port);
  return 0;
}

void StartGameListener(GameListener& listener, BoardModel& model, SharedBoard& shared) {
  listener.Thread = std::thread([&listener, &model, &shared] {
    ListenerState state{listener, model, shared, {}, -1, 0};
    RunGameListener(state);
  });
}

void StopGameListener(GameListener& listener) {
  listener.StopFlag.store(1);
  if (listener.Thread.joinable()) listener.Thread.join();
  if (listener.ListenFd >= 0) close(listener.ListenFd);
  listener.ListenFd = -1;
}
