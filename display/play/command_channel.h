#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

// The lines for the game's standard input, written by a thread of their
// own on a descriptor that never blocks: a game that stops reading its
// input fills the pipe and holds up this thread only, never the caller,
// who may hold a lock the web server needs. How long the oldest line has
// waited tells the page that the game does not answer.

// Lines waiting beyond this many bytes are refused: the page's actions are
// a few short lines each, so only a game that reads nothing gets there.
constexpr size_t MAX_CHANNEL_BYTES = 64 * 1024;

struct CommandChannel {
  std::mutex Mutex;
  std::condition_variable Wake;
  std::deque<std::string> Lines;  // each with its line feed, the oldest first
  size_t QueuedBytes = 0;
  size_t WrittenOfFirst = 0;  // bytes of Lines.front() already written
  // When the line first in the queue began to wait: queued into an empty
  // channel, or the line before it was written.
  std::chrono::steady_clock::time_point FirstQueuedAt;
  int Fd = -1;
  int OpenFlag = 0;     // started and not yet closed
  int ClosingFlag = 0;  // write what waits, then close the descriptor
  std::chrono::steady_clock::time_point CloseBy;
  int BrokenFlag = 0;  // the game closed its input: nothing more is written
  std::thread Writer;
};

// Takes over fd (made non-blocking) and starts the writing thread.
void StartCommandChannel(CommandChannel& channel, int fd);

// Queues one line; its line feed is added. Returns 0, or 1 when the line
// was refused (the channel is broken, closing, or full).
int SendCommandLine(CommandChannel& channel, const std::string& line);

// How long, in milliseconds, the first line in the queue has waited to be
// written; 0 when none waits.
long CommandChannelWaitMs(CommandChannel& channel);

// Writes what waits for at most drainMs, then closes the descriptor (the
// game reads the end of its input) and ends the thread.
void CloseCommandChannel(CommandChannel& channel, int drainMs);
