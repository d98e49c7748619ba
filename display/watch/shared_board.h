#pragma once

#include <functional>
#include <mutex>
#include <string>

#include "display/watch/board_model.h"

// The finished board as the web pages see it, handed from the game listener
// thread to the web server. Every change raises Version and is handed to
// OnChange.
struct SharedBoard {
  std::mutex Mutex;
  DisplayBoard Board;
  int ConnectedFlag = 0;  // a game is connected right now
  int Version = 0;
  // When the display plays the game: the game driver as JSON, added to
  // the page's JSON as "play"; empty when the display only watches.
  std::string PlayJson;
  std::string Json;  // Board, ConnectedFlag, Version and PlayJson as the page reads them
  // Told of every finished update, after the mutex is released; set before
  // the game listener starts.
  std::function<void(const DisplayBoard&)> OnBoard;
  // Called with each new Json, in the order of the versions, while the
  // mutex is held: it must only hand the text on, never wait or read the
  // board back. Set it before the game listener starts.
  std::function<void(const std::string& json)> OnChange;
};

void InitSharedBoard(SharedBoard& shared, const DisplayBoard& board);

// Hands over a finished update.
void PublishBoard(SharedBoard& shared, const DisplayBoard& board);

void PublishConnected(SharedBoard& shared, int connectedFlag);

// Hands over the game driver's JSON; nothing happens when it is unchanged.
void PublishPlay(SharedBoard& shared, const std::string& playJson);

// The current JSON and its version.
std::string ReadBoardJson(SharedBoard& shared, int& version);
