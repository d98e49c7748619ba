#include "protocol/captured_output.h"

#include <unistd.h>

#include <cstdio>

std::string CaptureStandardOutput(const std::function<void()>& work) {
  std::fflush(stdout);
  std::FILE* scratch = std::tmpfile();
  const int saved = scratch != nullptr ? dup(STDOUT_FILENO) : -1;
  if (saved < 0 || dup2(fileno(scratch), STDOUT_FILENO) < 0) {
    // Without a scratch file the text goes where standard output goes now:
    // standard error, in the protocol.
    if (saved >= 0) close(saved);
    if (scratch != nullptr) std::fclose(scratch);
    work();
    return "";
  }
  work();
  std::fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  std::string text;
  std::rewind(scratch);
  for (int c = std::getc(scratch); c != EOF; c = std::getc(scratch))
    text.push_back(static_cast<char>(c));
  std::fclose(scratch);
  return text;
}
