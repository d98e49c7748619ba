/*
 * Keeps the latest board, connection flag and play state under one mutex, together with the JSON
 * made from them. A publishing function stores its part and calls Republish under the same lock,
 * so the version, the text and the OnChange calls stay in step.
 */
#include "display/watch/shared_board.h"

namespace {
// Called with the mutex held.
void Republish(SharedBoard& shared) {
  ++shared.Version;
  shared.Json =
      DisplayBoardToJson(shared.Board, shared.Version, shared.ConnectedFlag, shared.PlayJson);
  if (shared.OnChange) shared.OnChange(shared.Json);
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
  // Runs unlocked so that the callback may itself call PublishPlay or ReadBoardJson, which take
  // this non-recursive mutex.
  if (shared.OnBoard) shared.OnBoard(board);
}

void PublishPlay(SharedBoard& shared, const std::string& playJson) {
  std::lock_guard<std::mutex> lock(shared.Mutex);
  if (shared.PlayJson == playJson) return;
  shared.PlayJson = playJson;
  Republish(shared);
}

void PublishConnected(SharedBoard& shared, int connectedFlag) {
  std::lock_guard<std::mutex> lock(shared.Mutex);
  shared.ConnectedFlag = connectedFlag;
  Republish(shared);
}

std::string ReadBoardJson(SharedBoard& shared, int& version) {
  std::lock_guard<std::mutex> lock(shared.Mutex);
  version = shared.Version;
  return shared.Json;
}
