#pragma once

#include <functional>
#include <mutex>
#include <string>

#include "display/board_model.h"

// The finished board as the web pages see it, handed from the game listener
// thread to the web server. Every change raises Version and is handed to
// OnChange.
struct SharedBoard {
  std::mutex Mutex;
  DisplayBoard Board;
  int ConnectedFlag = 0;  // a game is connected right now
  int Version = 0;
  std::string Json;  // Board, ConnectedFlag and Version as the page reads them
  // Called with each new Json, in the order of the versions, while the
  // mutex is held: it must only hand the text on, never wait or read the
  // board back. Set it before the game listener starts.
  std::function<void(const std::string& json)> OnChange;
};

void InitSharedBoard(SharedBoard& shared, const DisplayBoard& board);

// Hands over a finished update.
void PublishBoard(SharedBoard& shared, const DisplayBoard& board);

void PublishConnected(SharedBoard& shared, int connectedFlag);

// The current JSON and its version.
std::string ReadBoardJson(SharedBoard& shared, int& version);
