/*
 * Reads the input on a detached thread and queues the lines for the thread that runs the commands,
 * raising the search's stop flag as soon as a line asks for it. Mutex guards the queue, StopBefore
 * and ThinkingLine, which both threads use. A search has to run between BeginThinking and
 * EndThinking, or a stop will not reach it.
 */
#include "protocol/input_reader.h"

#include <atomic>
#include <csignal>
#include <cstdio>

#include "engine/stop.h"
#include "protocol/framing.h"

namespace {
// Set while a command thinks, for the SIGINT handler, which may not lock;
// atomic, as the handler may run in the reader thread.
std::atomic<int> ThinkingNow{0};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler reads ThinkingNow");

void StopOnInterrupt(int) {
  if (ThinkingNow != 0) SearchStopFlag = 1;
}

// The command word of a line, for the two that act at once.
bool StopsThinking(const std::string& text) {
  CommandLine command;
  if (!SplitCommandLine(CleanCommandLine(text), command)) return false;
  return command.Name == "stop" || command.Name == "quit";
}
}  // namespace

InputReader::InputReader(std::FILE* input) {
  // The detached thread goes on using this object, so the object must live as long as input may
  // come.
  std::thread([this, input] { ReadAll(input); }).detach();
}

void InputReader::ReadAll(std::FILE* input) {
  for (long long number = 0;; ++number) {
    InputLine line;
    line.Number = number;
    int c = std::getc(input);
    if (c == EOF) {
      line.EndFlag = true;
    } else {
      while (c != EOF && c != '\n') {
        // An overlong line is still read to its end, so that its tail is not taken for another
        // command.
        if (line.Text.size() < MAX_COMMAND_LINE_CHARS)
          line.Text.push_back(static_cast<char>(c));
        else
          line.TooLong = true;
        c = std::getc(input);
      }
    }
    // The stop is raised before the line is queued, since the command thread may be busy with the
    // very search it is to end.
    if (line.EndFlag || (!line.TooLong && StopsThinking(line.Text))) RequestStop(number);
    const bool end = line.EndFlag;
    {
      std::lock_guard<std::mutex> lock(Mutex);
      Lines.push_back(std::move(line));
    }
    Arrived.notify_one();
    if (end) return;
  }
}

void InputReader::RequestStop(long long before) {
  std::lock_guard<std::mutex> lock(Mutex);
  StopBefore = before;
  if (ThinkingLine >= 0 && ThinkingLine < StopBefore) SearchStopFlag = 1;
}

InputLine InputReader::Next() {
  std::unique_lock<std::mutex> lock(Mutex);
  Arrived.wait(lock, [this] { return !Lines.empty(); });
  InputLine line = std::move(Lines.front());
  Lines.pop_front();
  return line;
}

void InputReader::BeginThinking(long long number) {
  std::lock_guard<std::mutex> lock(Mutex);
  ThinkingLine = number;
  SearchStopFlag = number < StopBefore ? 1 : 0;
  ThinkingNow = 1;
}

void InputReader::EndThinking() {
  std::lock_guard<std::mutex> lock(Mutex);
  ThinkingNow = 0;
  ThinkingLine = -1;
  SearchStopFlag = 0;
}

void InstallProtocolInterrupt() { std::signal(SIGINT, StopOnInterrupt); }
