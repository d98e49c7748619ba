// Server logs from anywhere: the import must refuse or replay them, never
// end the program or touch memory it does not own, and a game it accepts
// must be saved and loaded again unchanged.
#include <cstdio>
#include <memory>

#include "fuzz_input.h"
#include "records/log_import.h"

namespace {
std::unique_ptr<GameHistory> History;
std::unique_ptr<GameHistory> Scratch;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  QuietStandardOutput();
  InitData();
  History = std::make_unique<GameHistory>();
  Scratch = std::make_unique<GameHistory>();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetDefaultConfiguration();  // the standard board, as the import command sets it
  std::FILE* file = OpenInput(data, size);
  if (file == nullptr) return 0;
  const int result = ImportGameFromFile(file, *History);
  std::fclose(file);
  if (result == 0) CheckSaveAndLoad(*History, *Scratch);
  return 0;
}
