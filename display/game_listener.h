#pragma once

#include <atomic>
#include <thread>

#include "display/board_model.h"
#include "display/shared_board.h"

// Takes the game's connections on the loopback address, one at a time, and
// feeds their lines to the board model on a thread of its own. A connection
// ends with Q or when the game goes away; then the next one is awaited.
struct GameListener {
  int ListenFd = -1;
  int Port = 0;  // the port actually bound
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

// Reads one connection until Q, end of stream, error or stop. Exposed so that
// tests can drive it over a socket pair.
void ServeGameConnection(int fd, BoardModel& model, SharedBoard& shared,
                         const std::atomic<int>& stopFlag);
