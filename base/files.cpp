#include "base/files.h"

#include "base/support.h"

int FileOpen(const std::string& path, std::FILE*& file, const char* mode) {
  file = std::fopen(path.c_str(), mode);
  if (file == nullptr) {
    std::printf("FileOpen: error: opening file (%s) with AccessMode (%s) failed !\n", path.c_str(),
                mode);
    return 1;
  }
  return 0;
}

int FileOpenToRead(const std::string& path, std::FILE*& file) { return FileOpen(path, file, "rb"); }

int FileOpenToWrite(const std::string& path, std::FILE*& file) {
  return FileOpen(path, file, "wb");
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
