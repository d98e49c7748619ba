/*
 * Turns a loopback TCP connection into board updates. One thread accepts a connection, reads it in
 * chunks, splits these into lines, parses each line and applies it to the board model, and
 * publishes the shown board when a command completes an update. The model outlives a connection,
 * so the next game continues on the board the last one left. The order of calls is open, start,
 * stop; both the accept loop and the read loop watch the same stop flag.
 */
#include "display/game_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "display/log.h"

namespace {
// How often a blocked thread looks at the stop flag.
constexpr int POLL_INTERVAL_MS = 200;
// A game that sends nothing but garbage should not flood the log.
constexpr int MAX_LOGGED_BAD_LINES = 50;
constexpr size_t READ_CHUNK = 4096;

struct ConnectionState {
  BoardModel& Model;
  SharedBoard& Shared;
  int BadLines = 0;
  int QuitFlag = 0;
};

void ReportBadLine(ConnectionState& state, const char* line, size_t length, const char* why) {
  ++state.BadLines;
  if (state.BadLines > MAX_LOGGED_BAD_LINES) return;
  LogLine(line, length, "ignored a line from the game (%s)", why);
  if (state.BadLines == MAX_LOGGED_BAD_LINES) {
    LogMessage("further bad lines of this connection are not logged");
  }
}

void TakeLine(ConnectionState& state, const char* line, size_t length) {
  // One read can bring more lines after Q; they are dropped here, because the read loop tests the
  // flag only between chunks.
  if (state.QuitFlag) return;
  const DisplayCommand command = ParseDisplayLine(line, length);
  if (command.Kind == BAD_LINE) {
    ReportBadLine(state, line, length, command.Error);
    return;
  }
  if (command.Kind == QUIT_GAME) {
    state.QuitFlag = 1;
    return;
  }
  const char* error = nullptr;
  switch (ApplyDisplayCommand(state.Model, command, error)) {
    case APPLY_UPDATED:
      PublishBoard(state.Shared, state.Model.Shown);
      break;
    case APPLY_REFUSED:
      ReportBadLine(state, line, length, error);
      break;
    case APPLY_DONE:
      break;
  }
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
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 4) != 0) {
    LogMessage("cannot listen for the game on 127.0.0.1:%d: %s", port, std::strerror(errno));
    close(fd);
    return 1;
  }
  socklen_t size = sizeof address;
  // With port 0 the system chooses the port at bind, so the number has to be read back from the
  // socket.
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  listener.ListenFd = fd;
  listener.Port = ntohs(address.sin_port);
  return 0;
}

void ServeGameConnection(int fd, BoardModel& model, SharedBoard& shared,
                         const std::atomic<int>& stopFlag) {
  ConnectionState state{model, shared};
  LineReader reader;
  ResetLineReader(reader);
  char buffer[READ_CHUNK];
  int endedFlag = 0;
  while (!endedFlag && !state.QuitFlag && !stopFlag.load()) {
    pollfd watch{fd, POLLIN, 0};
    const int ready = poll(&watch, 1, POLL_INTERVAL_MS);
    if (ready < 0 && errno != EINTR) break;
    // A timeout or an interrupting signal leads back to the loop condition, so a silent game
    // delays a stop by about 200 ms at most.
    if (ready <= 0) continue;
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      LogMessage("reading from the game failed: %s", std::strerror(errno));
      break;
    }
    if (got == 0) {
      endedFlag = 1;
      break;
    }
    FeedLineReader(
        reader, buffer, static_cast<size_t>(got),
        [&](const char* line, size_t length) { TakeLine(state, line, length); },
        [&] { ReportBadLine(state, reader.Buffer, MAX_DISPLAY_LINE, "line too long"); });
  }
  if (state.QuitFlag) {
    LogMessage("the game closed the connection");
  } else if (PendingLineBytes(reader) > 0 || model.InUpdateFlag) {
    // The lines since the last D stay in the working board: the game
    // counts them as shown and will not send them again.
    LogMessage(
        "the game went away in the middle of an update; the board shows the last "
        "complete one");
  } else if (!stopFlag.load()) {
    LogMessage("the game went away without Q");
  }
}

// The thread holds references to all three arguments, so they must outlive it, and
// StopGameListener must run before the listener is destroyed: destroying a joinable std::thread
// ends the program.
void StartGameListener(GameListener& listener, BoardModel& model, SharedBoard& shared) {
  listener.Thread = std::thread([&listener, &model, &shared] {
    while (!listener.StopFlag.load()) {
      pollfd watch{listener.ListenFd, POLLIN, 0};
      const int ready = poll(&watch, 1, POLL_INTERVAL_MS);
      if (ready <= 0) continue;
      const int fd = accept4(listener.ListenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      LogMessage("a game connected");
      PublishConnected(shared, 1);
      // Serves on this same thread, so a second game waits in the listen backlog until this one
      // ends.
      ServeGameConnection(fd, model, shared, listener.StopFlag);
      close(fd);
      PublishConnected(shared, 0);
    }
  });
}

void StopGameListener(GameListener& listener) {
  listener.StopFlag.store(1);
  // The join comes before the close, so that the thread never polls a descriptor that is closed or
  // already reused. Afterwards the thread is not joinable and ListenFd is -1, so a second call
  // does nothing more.
  if (listener.Thread.joinable()) listener.Thread.join();
  if (listener.ListenFd >= 0) close(listener.ListenFd);
  listener.ListenFd = -1;
}
