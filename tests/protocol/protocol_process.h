#pragma once

// Runs the real program with pipes on its standard input and output, for
// the protocol's conformance tests. Every wait is bounded.

#include <string>
#include <vector>

// How long any one reply may take before the test gives up on it.
constexpr int REPLY_TIMEOUT_MS = 120000;

class ProtocolProcess {
 public:
  // Starts program with the arguments in directory (which the test owns);
  // with ignorePipe it starts with SIGPIPE ignored, as some parents pass on.
  ProtocolProcess(const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& directory, bool ignorePipe = false);
  ~ProtocolProcess();
  ProtocolProcess(const ProtocolProcess&) = delete;
  ProtocolProcess& operator=(const ProtocolProcess&) = delete;

  // Writes a line (a line feed is added), or text as it is.
  void Write(const std::string& line);
  void WriteRaw(const std::string& text);
  // Reads one reply up to its empty line, without that line's two line
  // ends; "" when none came in time or the output ended.
  std::string ReadReply(int timeoutMs = REPLY_TIMEOUT_MS);
  // Write and ReadReply.
  std::string Ask(const std::string& line);
  // Ends the input; stops reading the output.
  void CloseInput();
  void CloseOutput();
  // Sends a signal.
  void Signal(int signal);
  // Waits for the program to end: its exit status, or -1 when it did not
  // end in time (it is then killed).
  int WaitForExit(int timeoutMs);
  // Everything standard output still brings until it ends (or timeoutMs).
  std::string RestOfOutput(int timeoutMs = 10000);

 private:
  enum { READ_DATA, READ_TIMED_OUT, READ_ENDED };
  int ReadMore(int timeoutMs);

  int Pid = -1;
  int ToChild = -1;
  int FromChild = -1;
  std::string Buffer;
};

// Runs program to its end with input, in directory: its standard output.
std::string RunToEnd(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& directory, const std::string& input);
