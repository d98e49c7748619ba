/*
 * Runs a program as a child with pipes on its standard input and output, so that a test can hold a
 * dialogue with it. Ask writes a line and reads up to the empty line that ends a reply; bytes read
 * beyond it wait in Buffer for the next call. Closed descriptors and a reaped process are marked
 * -1, which the other methods test. RunToEnd handles a whole run, with all input given beforehand.
 */
#include "protocol_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

ProtocolProcess::ProtocolProcess(const std::string& program,
                                 const std::vector<std::string>& arguments,
                                 const std::string& directory, bool ignorePipe) {
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return;
  Pid = fork();
  if (Pid == 0) {
    // An ignored signal stays ignored across execv, so this choice reaches the program.
    signal(SIGPIPE, ignorePipe ? SIG_IGN : SIG_DFL);
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    const int devNull = open("/dev/null", O_WRONLY);
    if (devNull >= 0) dup2(devNull, STDERR_FILENO);
    close(in[0]);
    // If the child kept this writing end, it would never see the end of its own input.
    close(in[1]);
    close(out[0]);
    close(out[1]);
    if (chdir(directory.c_str()) != 0) _exit(127);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Reached only if execv failed; _exit skips the exit handlers and buffers copied from the
    // parent.
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  ToChild = in[1];
  FromChild = out[0];
  // A program that has ended must fail the test, not kill it.
  signal(SIGPIPE, SIG_IGN);
}

ProtocolProcess::~ProtocolProcess() {
  CloseInput();
  // The closed input asks the program to end; after ten seconds WaitForExit kills it, so no child
  // is left behind.
  if (Pid > 0 && WaitForExit(10000) < 0) Pid = -1;
  if (FromChild >= 0) close(FromChild);
}

void ProtocolProcess::Write(const std::string& line) { WriteRaw(line + "\n"); }

void ProtocolProcess::WriteRaw(const std::string& text) {
  size_t done = 0;
  while (ToChild >= 0 && done < text.size()) {
    // A pipe may take only part of the text, so the rest is offered again.
    const ssize_t n = write(ToChild, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

int ProtocolProcess::ReadMore(int timeoutMs) {
  pollfd p{FromChild, POLLIN, 0};
  if (FromChild < 0) return READ_ENDED;
  if (poll(&p, 1, timeoutMs) <= 0) return READ_TIMED_OUT;
  char chunk[4096];
  const ssize_t n = read(FromChild, chunk, sizeof chunk);
  if (n <= 0) return READ_ENDED;
  Buffer.append(chunk, static_cast<size_t>(n));
  return READ_DATA;
}

std::string ProtocolProcess::ReadReply(int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // Looks in Buffer before waiting, since one read may have brought several replies.
    const size_t at = Buffer.find("\n\n");
    if (at != std::string::npos) {
      std::string reply = Buffer.substr(0, at);
      Buffer.erase(0, at + 2);
      return reply;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          end - std::chrono::steady_clock::now())
                          .count();
    // Empty means timeout or end of output; an unfinished reply stays in Buffer.
    if (left <= 0 || ReadMore(static_cast<int>(left)) != READ_DATA) return "";
  }
}

std::string ProtocolProcess::Ask(const std::string& line) {
  Write(line);
  return ReadReply();
}

void ProtocolProcess::CloseOutput() {
  if (FromChild >= 0) close(FromChild);
  FromChild = -1;
}

void ProtocolProcess::CloseInput() {
  if (ToChild >= 0) close(ToChild);
  ToChild = -1;
}

void ProtocolProcess::Signal(int signal) {
  if (Pid > 0) kill(Pid, signal);
}

int ProtocolProcess::WaitForExit(int timeoutMs) {
  if (Pid <= 0) return -1;
  for (int waited = 0; waited <= timeoutMs; waited += 10) {
    int status = 0;
    if (waitpid(Pid, &status, WNOHANG) == Pid) {
      Pid = -1;
      // A death by signal is returned as 128 plus its number, so SIGTERM gives 143.
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(Pid, SIGKILL);
  waitpid(Pid, nullptr, 0);
  Pid = -1;
  return -1;
}

std::string ProtocolProcess::RestOfOutput(int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // A second without output does not end the loop; only the end of the pipe or the deadline does.
  while (std::chrono::steady_clock::now() < end && ReadMore(1000) != READ_ENDED) {
  }
  std::string rest = Buffer;
  Buffer.clear();
  return rest;
}

std::string RunToEnd(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& directory, const std::string& input) {
  ProtocolProcess process(program, arguments, directory);
  // The input may be longer than a pipe holds while the output is read, so
  // it is written from a thread of its own.
  std::thread writer([&] {
    process.WriteRaw(input);
    process.CloseInput();
  });
  std::string output = process.RestOfOutput(REPLY_TIMEOUT_MS);
  // The thread uses process and changes ToChild, so it must finish before the process is waited
  // for and destroyed.
  writer.join();
  process.WaitForExit(10000);
  return output;
}
