#include "display/play/child_game.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

extern char** environ;

namespace {
const char* const DEFAULT_CONFIG = "tessaly.cfg";

// The file the game reads when no -config names one: tessaly.cfg in the
// working folder, else in tessaly/ under XDG_CONFIG_HOME (when absolute)
// or ~/.config; the same search as the game's.
std::string DefaultConfigFile() {
  struct stat info;
  if (stat(DEFAULT_CONFIG, &info) == 0) return DEFAULT_CONFIG;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  std::string base;
  if (xdg != nullptr && xdg[0] == '/') {
    base = xdg;
  } else if (home != nullptr && home[0] != '\0') {
    base = std::string(home) + "/.config";
  } else {
    return DEFAULT_CONFIG;
  }
  return base + "/tessaly/" + DEFAULT_CONFIG;
}

int StartsWith(const std::string& text, const char* prefix) {
  return text.compare(0, std::strlen(prefix), prefix) == 0;
}

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}
}  // namespace

int PrepareChildConfig(const std::vector<std::string>& options, int gamePort, ChildGame& child,
                       std::vector<std::string>& arguments, std::string& error) {
  // Step 1. The file the game would read: the last -config=<path>, as the
  // game takes the last one.
  std::string source;
  arguments.clear();
  for (const std::string& option : options) {
    if (StartsWith(option, "-config=")) {
      source = option.substr(8);
    } else if (option == "-config") {
      source.clear();
    } else if (option == "-gui" || StartsWith(option, "-gui=")) {
      // The display is the game's display; the port comes from the copy.
    } else {
      arguments.push_back(option);
    }
  }

  if (source.empty()) source = DefaultConfigFile();

  // Step 2. Its text, as it stands; a file that cannot be read gives an
  // empty copy, as the game would have played with its defaults.
  std::string text;
  {
    std::ifstream in(source, std::ios::binary);
    if (in) {
      std::ostringstream content;
      content << in.rdbuf();
      text = content.str();
    }
  }
  if (!text.empty() && text.back() != '\n') text += '\n';
  text += "GUI_PORT " + std::to_string(gamePort) + "\n";

  // Step 3. The copy, readable by this user alone.
  // In the user's temporary folder, as other programs make theirs.
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = (tmp != nullptr && tmp[0] == '/') ? tmp : "/tmp";
  pattern += "/tessaly-display-XXXXXX";
  std::vector<char> dir(pattern.begin(), pattern.end());
  dir.push_back('\0');
  if (mkdtemp(dir.data()) == nullptr) {
    error =
        std::string("cannot make a folder for the game's configuration: ") + std::strerror(errno);
    return 1;
  }
  child.ConfigDir = dir.data();
  child.ConfigPath = child.ConfigDir + "/tessaly.cfg";
  const int fd = open(child.ConfigPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    error = std::string("cannot write the game's configuration: ") + std::strerror(errno);
    if (fd >= 0) close(fd);
    RemoveChildConfig(child);
    return 1;
  }
  close(fd);
  arguments.push_back("-config=" + child.ConfigPath);
  arguments.push_back("-gui");
  return 0;
}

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

int WriteChildLine(ChildGame& child, const std::string& line) {
  if (child.InputFd < 0) return 1;
  const std::string text = line + "\n";
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(child.InputFd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return 1;
    done += static_cast<size_t>(n);
  }
  return 0;
}

void AskChildToQuit(ChildGame& child) {
  WriteChildLine(child, "/stop");
  WriteChildLine(child, "/quit");
  CloseFd(child.InputFd);
}

void SignalChildGame(ChildGame& child, int killFlag) {
  if (child.Pid > 0) kill(child.Pid, killFlag ? SIGKILL : SIGTERM);
}

void RemoveChildConfig(ChildGame& child) {
  if (!child.ConfigPath.empty()) unlink(child.ConfigPath.c_str());
  if (!child.ConfigDir.empty()) rmdir(child.ConfigDir.c_str());
  child.ConfigPath.clear();
  child.ConfigDir.clear();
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
