#pragma once

#include <condition_variable>
#include <mutex>
#include <string>

#include "display/board_model.h"

// The finished board as the web pages see it, handed from the game listener
// thread to the web server threads. Every change raises Version, and
// waiting pages wake up.
struct SharedBoard {
  std::mutex Mutex;
  std::condition_variable Changed;
  DisplayBoard Board;
  int ConnectedFlag = 0;  // a game is connected right now
  int Version = 0;
  std::string Json;  // Board, ConnectedFlag and Version as the page reads them
};

void InitSharedBoard(SharedBoard& shared, const DisplayBoard& board);

// Hands over a finished update.
void PublishBoard(SharedBoard& shared, const DisplayBoard& board);

void PublishConnected(SharedBoard& shared, int connectedFlag);

// The current JSON and its version.
std::string ReadBoardJson(SharedBoard& shared, int& version);

// Waits up to timeoutMs for a version other than knownVersion. Returns 1
// with the new JSON, or 0 on time-out.
int WaitForBoardChange(SharedBoard& shared, int knownVersion, int timeoutMs, std::string& json,
                       int& version);
