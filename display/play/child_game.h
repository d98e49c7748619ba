#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// The game program run by the display for --play, "tessaly --protocol":
// started with its standard input, output and error on pipes, driven only
// by the commands of the game protocol.

struct ChildGame {
  pid_t Pid = -1;
  int InputFd = -1;   // the game's standard input, until a command channel takes it
  int OutputFd = -1;  // its standard output
  int ErrorFd = -1;   // its standard error
};

// The program to run: "tessaly" beside the display's own binary when it is
// there, else "tessaly" on the PATH.
std::string FindGameProgram();

// Starts the program with the arguments (without the program name) in the
// display's working folder. Returns 0, or 1 with the reason.
int StartChildGame(const std::string& program, const std::vector<std::string>& arguments,
                   ChildGame& child, std::string& error);

// Reads the game's standard output and error until both end, handing the
// bytes to onOutput(const char*, size_t) and onError(const char*, size_t),
// then waits for the game to end and returns its exit status (128 + signal
// after a signal), leaving it to ReapChildGame. Run it on a thread of its
// own.
template <typename OnOutput, typename OnError>
int ReadChildGame(ChildGame& child, OnOutput onOutput, OnError onError);

// A game that has not ended a while after its quit command is stopped by
// SIGTERM (and SIGCONT, for a game that was stopped), later SIGKILL. Only
// before ReapChildGame.
void SignalChildGame(ChildGame& child, int killFlag);

// The pieces of ReadChildGame: the next bytes, from the output (whichFd 1)
// or the error stream (2); 0 when both have ended.
int PollChildOutput(ChildGame& child, char* buffer, size_t size, int& whichFd, size_t& got);
int WaitForChildExit(ChildGame& child);

// Frees the ended game's process entry.
void ReapChildGame(ChildGame& child);

template <typename OnOutput, typename OnError>
int ReadChildGame(ChildGame& child, OnOutput onOutput, OnError onError) {
  char buffer[4096];
  int whichFd = 0;
  size_t got = 0;
  while (PollChildOutput(child, buffer, sizeof buffer, whichFd, got)) {
    if (whichFd == 1) {
      onOutput(buffer, got);
    } else {
      onError(buffer, got);
    }
  }
  return WaitForChildExit(child);
}
