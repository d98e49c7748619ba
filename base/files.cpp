#include "base/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/support.h"

namespace {
// Names of temporary files tried before giving up on one directory; a name
// is only taken when no file holds it (O_EXCL), so another program's files
// are never touched.
constexpr int TEMP_NAME_TRIES = 100;

std::string DirectoryOf(const std::string& path) {
  const std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Creates a file of its own in dir, readable and writable as the umask
// allows, like any file the program creates. Returns its descriptor or -1.
int CreateTempFile(const std::string& dir, std::string& tempPath) {
  for (int k = 0; k < TEMP_NAME_TRIES; ++k) {
    tempPath = dir + "/.tessaly-" + std::to_string(getpid()) + "-" + std::to_string(k) + ".tmp";
    const int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// The file a write to path lands in: a symbolic link is followed, so that
// the link stays and its target is replaced. Empty when the target is not
// a regular file or a new one, and is written directly.
std::string ReplaceableTarget(const std::string& path, struct stat& status, bool& exists) {
  exists = false;
  std::string target = path;
  struct stat link;
  if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return "";
    target = resolved;
    std::free(resolved);
  }
  if (stat(target.c_str(), &status) == 0) {
    if (!S_ISREG(status.st_mode)) return "";
    exists = true;
    return target;
  }
  return errno == ENOENT ? target : "";
}

int IsReadableKind(const struct stat& status) {
  return S_ISREG(status.st_mode) || S_ISDIR(status.st_mode);
}

// Opens path for reading without waiting on it: opening a pipe that has no
// writer, or reading a terminal or a socket, would hold the game for good.
// Only regular files and directories (which the readers refuse themselves)
// are opened; the kind is checked before the open, so that no device is
// opened at all, and again on the open file, in case the name was replaced
// in between. Returns nullptr on failure, with notRegularFlag set when the
// kind was the reason.
std::FILE* OpenToReadWithoutWaiting(const std::string& path, const char* mode,
                                    int& notRegularFlag) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0) return nullptr;
  if (!IsReadableKind(status)) {
    notRegularFlag = 1;
    return nullptr;
  }
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  if (fstat(fd, &status) != 0 || !IsReadableKind(status)) {
    notRegularFlag = !IsReadableKind(status);
    close(fd);
    return nullptr;
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags != -1) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  std::FILE* file = fdopen(fd, mode);
  if (file == nullptr) close(fd);
  return file;
}

// Opens path to be written from its start without waiting on it: a named
// pipe that nobody reads would hold the game at the open for good, so it is
// refused at once (ENXIO); files and devices open as fopen opens them.
std::FILE* OpenToWriteWithoutWaiting(const std::string& path, const char* mode) {
  const int fd =
      open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  const int flags = fcntl(fd, F_GETFL);
  if (flags != -1) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  std::FILE* file = fdopen(fd, mode);
  if (file == nullptr) close(fd);
  return file;
}
}  // namespace

int FileOpen(const std::string& path, std::FILE*& file, const char* mode) {
  int notRegularFlag = 0;
  if (mode[0] == 'r' && std::strchr(mode, '+') == nullptr) {
    file = OpenToReadWithoutWaiting(path, mode, notRegularFlag);
  } else if (mode[0] == 'w' && std::strchr(mode, '+') == nullptr) {
    file = OpenToWriteWithoutWaiting(path, mode);
  } else {
    file = std::fopen(path.c_str(), mode);
  }
  if (file == nullptr) {
    std::printf("FileOpen: error: opening file (%s) with AccessMode (%s) failed !\n", path.c_str(),
                mode);
    if (notRegularFlag) {
      std::fflush(stdout);
      std::fprintf(stderr, "Error: \"%s\" is not a regular file (a pipe, a socket or a device)!\n",
                   path.c_str());
    }
    return 1;
  }
  return 0;
}

int FileOpenToRead(const std::string& path, std::FILE*& file) { return FileOpen(path, file, "rb"); }

int FileOpenToWrite(const std::string& path, std::FILE*& file) {
  return FileOpen(path, file, "wb");
}

int FileOpenToReplace(const std::string& path, ReplacingFile& out) {
  out = ReplacingFile{};
  struct stat status;
  bool exists = false;
  const std::string target = ReplaceableTarget(path, status, exists);
  // A file that may not be written is not replaced either; the direct open
  // below says so as it always did.
  if (!target.empty() && (!exists || access(target.c_str(), W_OK) == 0)) {
    const int fd = CreateTempFile(DirectoryOf(target), out.TempPath);
    if (fd >= 0) {
      // The old file's permissions carry over, as a write into it kept them.
      if (exists) fchmod(fd, status.st_mode & 07777);
      out.File = fdopen(fd, "wb");
      if (out.File != nullptr) {
        out.TargetPath = target;
        return 0;
      }
      close(fd);
      unlink(out.TempPath.c_str());
    }
    // No room for a file beside it (a directory that may not be written):
    // write the target directly, as before.
    out.TempPath.clear();
  }
  out.TargetPath = path;
  return FileOpen(path, out.File, "wb");
}

int FileCommitReplace(ReplacingFile& out) {
  std::FILE* file = out.File;
  out.File = nullptr;
  bool failed = std::fflush(file) != 0 || std::ferror(file) != 0;
  if (!failed && !out.TempPath.empty()) failed = fsync(fileno(file)) != 0;
  failed = std::fclose(file) != 0 || failed;
  if (out.TempPath.empty()) return failed ? 1 : 0;
  if (!failed) failed = std::rename(out.TempPath.c_str(), out.TargetPath.c_str()) != 0;
  if (failed) {
    unlink(out.TempPath.c_str());
    return 1;
  }
  // The new name must survive a crash as well as the data behind it.
  const int dir = open(DirectoryOf(out.TargetPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return 0;
}

int FileIsDirectory(std::FILE* file) {
  struct stat status;
  return fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode) ? 1 : 0;
}

void FileClose(std::FILE* file) {
  if (std::fclose(file) != 0) ErrorExit("FileClose: error: closing of file failed !\n");
}

int FileReadLine(int maxChars, std::string& line, std::FILE* file) {
  line.clear();
  int c = 0;
  while (static_cast<int>(line.size()) < maxChars && (c = std::getc(file)) != EOF) {
    line.push_back(static_cast<char>(c));
    if (c == '\n') break;
  }
  if (line.empty()) return -1;
  if (static_cast<int>(line.size()) == maxChars && line.back() != '\n') {
    std::fflush(stdout);
    std::fprintf(stderr, "FileReadLine: Error: Input line too long (more than %i chars)\n",
                 maxChars);
    return FILE_LINE_TOO_LONG;
  }
  return static_cast<int>(line.size());
}
