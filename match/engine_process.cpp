#include "match/engine_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>

namespace {
// A reply longer than this is not one the protocol gives; a state of the
// largest board is well under it.
constexpr size_t MAX_REPLY_BYTES = 1 << 20;
// How long a stopped engine may take to be reaped after SIGKILL.
constexpr int REAP_WAIT_MS = 2000;
// How often a wait looks at the stop flag.
constexpr long long STOP_POLL_MS = 100;

long long NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

int WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return 1;
    done += static_cast<size_t>(n);
  }
  return 0;
}

// The reply that starts the pending output, when it is there whole: its
// first line, then lines up to the empty line that ends it. 1 when found.
int TakePendingReply(std::string& pending, std::string& reply) {
  const size_t end = pending.find("\n\n");
  if (end == std::string::npos) return 0;
  reply = pending.substr(0, end);
  pending.erase(0, end + 2);
  return 1;
}

// Checks the framing of one reply against the id of its command and
// strips it: "=7 F3" gives OK with "F3".
EngineReply ParseReply(const std::string& reply, unsigned id) {
  std::string text = reply;
  // Carriage returns are not part of the protocol's line ends, but an engine
  // that writes them means no harm.
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  if (text.empty() || (text[0] != '=' && text[0] != '?')) return {ReplyStatus::GARBAGE, reply};
  const ReplyStatus status = text[0] == '=' ? ReplyStatus::OK : ReplyStatus::FAILURE;
  const std::string want = std::to_string(id);
  if (text.compare(1, want.size(), want) != 0) return {ReplyStatus::GARBAGE, reply};
  size_t rest = 1 + want.size();
  if (rest < text.size() && text[rest] != ' ' && text[rest] != '\n')
    return {ReplyStatus::GARBAGE, reply};
  if (rest < text.size() && text[rest] == ' ') ++rest;
  return {status, text.substr(rest)};
}
}  // namespace

int StartEngine(const std::string& program, const std::vector<std::string>& args,
                EngineProcess& engine, std::string& error, int cpu) {
  int in[2];
  int out[2];
  if (pipe2(in, O_CLOEXEC) != 0) {
    error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return 1;
  }
  if (pipe2(out, O_CLOEXEC) != 0) {
    error = std::string("cannot make a pipe: ") + std::strerror(errno);
    close(in[0]);
    close(in[1]);
    return 1;
  }
  // Everything the child needs is built before the fork: between fork and
  // exec only calls that are safe in a copy of a threaded process.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t parent = getpid();
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  if (cpu >= 0) CPU_SET(cpu, &cpus);

  const pid_t pid = fork();
  if (pid < 0) {
    error = std::string("cannot start a process: ") + std::strerror(errno);
    for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
    return 1;
  }
  if (pid == 0) {
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    if (cpu >= 0) sched_setaffinity(0, sizeof cpus, &cpus);
    const int devNull = open("/dev/null", O_WRONLY);
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    if (devNull >= 0) dup2(devNull, STDERR_FILENO);
    signal(SIGPIPE, SIG_DFL);
    signal(SIGINT, SIG_DFL);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  // Set here as well, so that the group exists before the first kill
  // whichever of the two runs first.
  setpgid(pid, pid);
  close(in[0]);
  close(out[1]);
  engine = EngineProcess{};
  engine.Pid = pid;
  engine.ToEngine = in[1];
  engine.FromEngine = out[0];
  return 0;
}

unsigned PostCommand(EngineProcess& engine, const std::string& command) {
  if (engine.Pid < 0) return 0;
  const unsigned id = engine.NextId++;
  if (WriteAll(engine.ToEngine, std::to_string(id) + " " + command + "\n") != 0) return 0;
  return id;
}

EngineReply SendCommand(EngineProcess& engine, const std::string& command, int timeoutMs) {
  return TakeReply(engine, PostCommand(engine, command), timeoutMs);
}

EngineReply TakeReply(EngineProcess& engine, unsigned id, int timeoutMs) {
  if (id == 0) return {ReplyStatus::CRASHED, ""};
  const long long deadline = NowMs() + timeoutMs;
  std::string reply;
  while (TakePendingReply(engine.Pending, reply) == 0) {
    if (engine.Pending.size() > MAX_REPLY_BYTES) return {ReplyStatus::GARBAGE, "an endless reply"};
    if (engine.Stop != nullptr && *engine.Stop != 0) return {ReplyStatus::STOPPED, ""};
    const long long left = deadline - NowMs();
    if (left <= 0) return {ReplyStatus::TIMEOUT, ""};
    pollfd p{engine.FromEngine, POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(left < STOP_POLL_MS ? left : STOP_POLL_MS));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    char buffer[4096];
    const ssize_t n = read(engine.FromEngine, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return {ReplyStatus::CRASHED, engine.Pending};
    engine.Pending.append(buffer, static_cast<size_t>(n));
  }
  return ParseReply(reply, id);
}

std::string ExitReason(EngineProcess& engine) {
  if (engine.Pid < 0) return "";
  int status = 0;
  pid_t done = 0;
  const long long deadline = NowMs() + 200;
  while ((done = waitpid(engine.Pid, &status, WNOHANG)) == 0 && NowMs() < deadline) usleep(5000);
  if (done != engine.Pid) return "";
  engine.Pid = -1;
  if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  return "ended";
}

void StopEngine(EngineProcess& engine) {
  CloseFd(engine.ToEngine);
  CloseFd(engine.FromEngine);
  if (engine.Pid > 0) {
    kill(-engine.Pid, SIGKILL);
    kill(engine.Pid, SIGKILL);
    const long long deadline = NowMs() + REAP_WAIT_MS;
    while (waitpid(engine.Pid, nullptr, WNOHANG) == 0 && NowMs() < deadline) usleep(1000);
  }
  engine = EngineProcess{};
}

const char* ReplyStatusText(ReplyStatus status) {
  switch (status) {
    case ReplyStatus::OK:
      return "answered";
    case ReplyStatus::FAILURE:
      return "refused";
    case ReplyStatus::CRASHED:
      return "crashed";
    case ReplyStatus::TIMEOUT:
      return "timed out";
    case ReplyStatus::GARBAGE:
      return "broke the protocol";
    case ReplyStatus::STOPPED:
      return "was stopped";
  }
  return "failed";
}
