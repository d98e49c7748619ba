/*
 * Keeps the latest board together with its finished JSON behind one mutex. Each change replaces
 * the board or the connected flag, raises the version and rebuilds the text before the lock is
 * released, so readers get a text and version that belong together.
 */
#include "display/shared_board.h"

#include <chrono>

namespace {
// Called with the mutex held.
void Republish(SharedBoard& shared) {
  ++shared.Version;
  shared.Json = DisplayBoardToJson(shared.Board, shared.Version, shared.ConnectedFlag);
}
}  // namespace

void InitSharedBoard(SharedBoard& shared, const DisplayBoard& board) {
  std::lock_guard<std::mutex> lock(shared.Mutex);
  shared.Board = board;
  shared.ConnectedFlag = 0;
  Republish(shared);
}

void PublishBoard(SharedBoard& shared, const DisplayBoard& board) {
  {
    std::lock_guard<std::mutex> lock(shared.Mutex);
    shared.Board = board;
    Republish(shared);
  }
  // Waiters are woken after the lock is released, so they need not block on it at once.
  shared.Changed.notify_all();
}

void PublishConnected(SharedBoard& shared, int connectedFlag) {
  {
    std::lock_guard<std::mutex> lock(shared.Mutex);
    shared.ConnectedFlag = connectedFlag;
    Republish(shared);
  }
  shared.Changed.notify_all();
}

std::string ReadBoardJson(SharedBoard& shared, int& version) {
  std::lock_guard<std::mutex> lock(shared.Mutex);
  version = shared.Version;
  return shared.Json;
}

int WaitForBoardChange(SharedBoard& shared, int knownVersion, int timeoutMs, std::string& json,
                       int& version) {
  std::unique_lock<std::mutex> lock(shared.Mutex);
  // Comparing versions makes a change that came before the call return immediately, and lets a
  // spurious wake-up go on waiting.
  const int changed = shared.Changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                              [&] { return shared.Version != knownVersion; });
  if (!changed) return 0;
  json = shared.Json;
  version = shared.Version;
  return 1;
}
