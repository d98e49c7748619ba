#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// The game program run by the display for --play: started with its
// standard input and output on pipes, connected to the display's game
// port, driven only by lines a person could type.

struct ChildGame {
  pid_t Pid = -1;
  int InputFd = -1;        // the game's standard input
  int OutputFd = -1;       // its standard output
  int ErrorFd = -1;        // its standard error
  std::string ConfigDir;   // private folder of the configuration copy
  std::string ConfigPath;  // the copy the game reads
};

// The game takes its display port only from its configuration file, so the
// display hands it a copy of the file it would read (the -config option
// among the options, else tessaly.cfg in the working folder or under
// XDG_CONFIG_HOME or ~/.config, as the game looks for it) with the
// display's port added at the end, where it wins. Returns the arguments
// for the game: the options with -config and -gui taken out, then
// -config=<copy> and -gui. Returns 0, or 1 with the reason.
int PrepareChildConfig(const std::vector<std::string>& options, int gamePort, ChildGame& child,
                       std::vector<std::string>& arguments, std::string& error);

// The program to run: "tessaly" beside the display's own binary when it is
// there, else "tessaly" on the PATH.
std::string FindGameProgram();

// Starts the program with the arguments (without the program name) in the
// display's working folder. Returns 0, or 1 with the reason.
int StartChildGame(const std::string& program, const std::vector<std::string>& arguments,
                   ChildGame& child, std::string& error);

// Writes one line and its line feed. Returns 0, or 1 when the game has gone.
int WriteChildLine(ChildGame& child, const std::string& line);

// Reads the game's standard output and error until both end, handing the
// bytes to onOutput(const char*, size_t) and onError(const char*, size_t),
// then waits for the game to end and returns its exit status (128 + signal
// after a signal), leaving it to ReapChildGame. Run it on a thread of its
// own.
template <typename OnOutput, typename OnError>
int ReadChildGame(ChildGame& child, OnOutput onOutput, OnError onError);

// Says goodbye the way a person would, "/stop" then "/quit", and closes the
// game's input, which a game that missed the quit takes as the end.
void AskChildToQuit(ChildGame& child);

// A game that has not ended a while after AskChildToQuit is stopped by
// SIGTERM, later SIGKILL. Only before ReapChildGame.
void SignalChildGame(ChildGame& child, int killFlag);

// Removes the configuration copy and its folder.
void RemoveChildConfig(ChildGame& child);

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
