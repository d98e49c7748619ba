// Configuration lines from anywhere: each is applied or refused with a
// message, never ends the program and never touches memory it does not own.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "base/settings.h"
#include "config/config_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Refusals print their reasons; the fuzzer has no use for them.
  if (std::freopen("/dev/null", "w", stdout) == nullptr) std::perror("freopen");
  return 0;
}

// The input is cut into lines the way the file reader cuts them: after a
// line feed, or after CONFIG_LINE_MAX_CHARS characters.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetDefaultConfiguration();
  size_t begin = 0;
  while (begin < size) {
    size_t end = begin;
    while (end < size && end - begin < static_cast<size_t>(CONFIG_LINE_MAX_CHARS)) {
      if (data[end++] == '\n') break;
    }
    ProcessConfigLine(std::string(reinterpret_cast<const char*>(data) + begin, end - begin));
    begin = end;
  }
  return 0;
}
