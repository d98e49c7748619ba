#pragma once

#include <atomic>
#include <thread>

#include "display/watch/board_model.h"
#include "display/watch/shared_board.h"

// Takes the game's connections on the loopback address and feeds their
// lines to the board model on a thread of its own. One connection is the
// game shown. A newer connection takes over with its first valid line: the
// older one is closed, and the new game's own lines (a new run starts with
// C) rebuild the board. A connection that sends no valid line within the
// first-line time-out is closed, so that idle connections hold nothing.

// The game sends its first update as soon as it has connected.
constexpr int FIRST_LINE_TIMEOUT_MS = 3000;
// Connections held at once, the shown one included; a further one pushes
// out the oldest that has not yet sent a valid line.
constexpr int MAX_GAME_CONNECTIONS = 8;

struct GameListener {
  int ListenFd = -1;
  int Port = 0;  // the port actually bound
  int FirstLineTimeoutMs = FIRST_LINE_TIMEOUT_MS;
  std::atomic<int> StopFlag{0};
  std::thread Thread;
};

// Binds 127.0.0.1:port (0 picks a free port). Returns 0 on success, else 1
// after printing the reason on standard error.
int OpenGameListener(GameListener& listener, int port);

// The model belongs to the listener thread from here on.
void StartGameListener(GameListener& listener, BoardModel& model, SharedBoard& shared);

// Ends the thread within a fraction of a second and closes the sockets.
void StopGameListener(GameListener& listener);
