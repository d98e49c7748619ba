#include "display/play/child_game.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

extern char** environ;

namespace {
// Where the kernel cannot close every descriptor above the standard three
// at once, the child closes those below this one by one: far above what
// the display opens, whose connection limit stays below its descriptor
// limit.
constexpr int MAX_INHERITED_FD = 4096;

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// The program's path as execve wants it: a name without '/' is looked up
// on the PATH here, before the fork, where the lookup may allocate.
std::string ResolveProgram(const std::string& program) {
  if (program.find('/') != std::string::npos) return program;
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string dir = end > start ? dirs.substr(start, end - start) : ".";
    const std::string candidate = dir + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return program;
}

// In the child between fork and exec, where only async-signal-safe calls
// may be made: the game's descriptors and signals, and its end with the
// display's. Reports a failure through report, as errno, and ends.
[[noreturn]] void ExecGame(const char* path, char** argv, const int (&fds)[3], int report,
                           pid_t display) {
  // The kernel ends the game when the display is gone, however it ended,
  // also while the game thinks and reads nothing. It is tied to the thread
  // that forks, which is the display's main thread.
  if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != display) _exit(127);
  // A process group of its own: Ctrl-C at the terminal reaches only the
  // display, which then ends the game with the quit command (the game
  // itself would end at once on SIGINT). It reads and writes only pipes.
  setpgid(0, 0);
  for (int k = 0; k < 3; ++k) {
    // A pipe that already has its place keeps it, open across the exec.
    if (fds[k] == k ? fcntl(k, F_SETFD, 0) != 0 : dup2(fds[k], k) < 0) _exit(127);
  }
  // The display ignores SIGPIPE and blocks its stop signals; the game
  // starts with neither.
  for (int sig : {SIGPIPE, SIGINT, SIGTERM}) signal(sig, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // Nothing else of the display's: not its listening sockets, not the web
  // server's descriptors, whatever flags their libraries gave them. The
  // report pipe, moved next to them, closes itself at the exec.
  const int kept = STDERR_FILENO + 1;
  if (report != kept && dup3(report, kept, O_CLOEXEC) < 0) _exit(127);
  if (close_range(kept + 1, ~0U, 0) != 0) {
    for (int fd = kept + 1; fd < MAX_INHERITED_FD; ++fd) close(fd);
  }
  execve(path, argv, environ);
  const int failure = errno;
  if (write(kept, &failure, sizeof failure) < 0) {
    // Nothing more to say from here.
  }
  _exit(127);
}
}  // namespace

std::string FindGameProgram() {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n > 0) {
    self[n] = '\0';
    std::string beside = self;
    beside = beside.substr(0, beside.rfind('/') + 1) + "tessaly";
    if (access(beside.c_str(), X_OK) == 0) return beside;
  }
  return "tessaly";
}

int StartChildGame(const std::string& program, const std::vector<std::string>& arguments,
                   ChildGame& child, std::string& error) {
  int input[2], output[2], errors[2];
  if (pipe2(input, O_CLOEXEC) != 0) {
    error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return 1;
  }
  if (pipe2(output, O_CLOEXEC) != 0) {
    close(input[0]);
    close(input[1]);
    error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return 1;
  }
  if (pipe2(errors, O_CLOEXEC) != 0) {
    for (int fd : {input[0], input[1], output[0], output[1]}) close(fd);
    error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return 1;
  }
  std::vector<char*> argv;
  std::string name = program;
  argv.push_back(&name[0]);
  std::vector<std::string> copies = arguments;
  for (std::string& argument : copies) argv.push_back(&argument[0]);
  argv.push_back(nullptr);
  const std::string path = ResolveProgram(program);
  // The child says through this pipe why it could not start the game; the
  // exec closes it, so that an empty read means the game runs.
  int report[2];
  int failed = pipe2(report, O_CLOEXEC) != 0 ? errno : 0;
  pid_t pid = -1;
  if (failed == 0) {
    const pid_t display = getpid();
    const int fds[3] = {input[0], output[1], errors[1]};
    pid = fork();
    if (pid == 0) ExecGame(path.c_str(), argv.data(), fds, report[1], display);
    if (pid < 0) failed = errno;
    // Also from here, so that no signal of the terminal reaches the game
    // before its own call; the one that comes second changes nothing.
    if (pid > 0) setpgid(pid, pid);
    close(report[1]);
    if (pid > 0) {
      int childError = 0;
      ssize_t n;
      while ((n = read(report[0], &childError, sizeof childError)) < 0 && errno == EINTR) {
      }
      if (n == static_cast<ssize_t>(sizeof childError)) {
        failed = childError;
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
      }
    }
    close(report[0]);
  }
  close(input[0]);
  close(output[1]);
  close(errors[1]);
  if (failed != 0) {
    close(input[1]);
    close(output[0]);
    close(errors[0]);
    error = "cannot start \"" + program + "\": " + std::strerror(failed);
    return 1;
  }
  child.Pid = pid;
  child.InputFd = input[1];
  child.OutputFd = output[0];
  child.ErrorFd = errors[0];
  return 0;
}

void SignalChildGame(ChildGame& child, int killFlag) {
  if (child.Pid <= 0) return;
  kill(child.Pid, killFlag ? SIGKILL : SIGTERM);
  // A game stopped by a signal of its own takes SIGTERM only once it runs.
  if (!killFlag) kill(child.Pid, SIGCONT);
}

int PollChildOutput(ChildGame& child, char* buffer, size_t size, int& whichFd, size_t& got) {
  while (child.OutputFd >= 0 || child.ErrorFd >= 0) {
    pollfd watch[2] = {{child.OutputFd, POLLIN, 0}, {child.ErrorFd, POLLIN, 0}};
    const int ready = poll(watch, 2, -1);
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int k = 0; k < 2; ++k) {
      int& fd = k == 0 ? child.OutputFd : child.ErrorFd;
      if (fd < 0 || watch[k].revents == 0) continue;
      const ssize_t n = read(fd, buffer, size);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) {
        CloseFd(fd);
        continue;
      }
      whichFd = k + 1;
      got = static_cast<size_t>(n);
      return 1;
    }
  }
  CloseFd(child.OutputFd);
  CloseFd(child.ErrorFd);
  return 0;
}

int WaitForChildExit(ChildGame& child) {
  // The game is waited for but not yet reaped: its process id stays its own
  // until ReapChildGame, so that a signal sent meanwhile cannot reach
  // another process.
  siginfo_t info{};
  while (waitid(P_PID, static_cast<id_t>(child.Pid), &info, WEXITED | WNOWAIT) != 0) {
    if (errno != EINTR) return -1;
  }
  if (info.si_code == CLD_EXITED) return info.si_status;
  return 128 + info.si_status;
}

void ReapChildGame(ChildGame& child) {
  int status = 0;
  while (waitpid(child.Pid, &status, 0) < 0 && errno == EINTR) {
  }
}
