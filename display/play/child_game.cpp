#include "display/play/child_game.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

extern char** environ;

namespace {
void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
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
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
  // Nothing else of the display's: not its listening sockets, not the web
  // server's descriptors, whatever flags their libraries gave them.
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  // The display ignores SIGPIPE and blocks its stop signals; the game
  // starts with neither.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGTERM);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // A process group of its own: Ctrl-C at the terminal reaches only the
  // display, which then ends the game with the quit command (the game
  // itself would end at once on SIGINT). It reads and writes only pipes.
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

  std::vector<char*> argv;
  std::string name = program;
  argv.push_back(&name[0]);
  std::vector<std::string> copies = arguments;
  for (std::string& argument : copies) argv.push_back(&argument[0]);
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int failed =
      posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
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
