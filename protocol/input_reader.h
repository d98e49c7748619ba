#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

// Standard input is read by a thread of its own, so that the commands that
// must act while the computer thinks do so at once: "stop" and "quit" stop
// the search of any command before them, and so does the end of the input.
// Every line is still answered in its turn by the thread that runs the
// commands.

// The longest command line kept; a longer one is refused whole.
constexpr size_t MAX_COMMAND_LINE_CHARS = 4096;

struct InputLine {
  // Lines are numbered from 0 in the order they came; a stop affects only
  // the commands before it.
  long long Number = 0;
  std::string Text;
  bool TooLong = false;
  // The input has ended; no text.
  bool EndFlag = false;
};

class InputReader {
 public:
  // Starts reading the file (standard input) at once.
  explicit InputReader(std::FILE* input);
  InputReader(const InputReader&) = delete;
  InputReader& operator=(const InputReader&) = delete;
  // The thread is detached: a blocked read must not hold up the end of the
  // program.
  ~InputReader() = default;

  // The next line, waiting for it.
  InputLine Next();

  // The thinking of the command on line `number` begins and ends.
  // SearchStopFlag is set at once when a stop came after that line, and
  // whenever one comes while it thinks.
  void BeginThinking(long long number);
  void EndThinking();

 private:
  void ReadAll(std::FILE* input);
  void RequestStop(long long before);

  std::mutex Mutex;
  std::condition_variable Arrived;
  std::deque<InputLine> Lines;
  long long StopBefore = 0;
  long long ThinkingLine = -1;
};

// SIGINT stops a search in progress as "stop" does; outside a search it is
// ignored.
void InstallProtocolInterrupt();
