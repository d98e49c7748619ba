#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/settings.h"
#include "records/saved_game.h"
#include "rules/game_history.h"
#include "rules/position.h"

// The readers print a message for every fault; the fuzzer has no use for
// them. Sanitizer and fuzzer reports go to standard error and stay.
inline void QuietStandardOutput() {
  if (std::freopen("/dev/null", "w", stdout) == nullptr) std::perror("freopen");
}

// The fuzz input as a file opened for reading, in memory; nullptr when it
// cannot be made.
inline std::FILE* OpenInput(const uint8_t* data, size_t size) {
  static char empty[1];
  void* buffer = size > 0 ? const_cast<uint8_t*>(data) : static_cast<void*>(empty);
  return fmemopen(buffer, size, "rb");
}

// A history that was read successfully must survive save and load: the
// same number of entries and, in each, the same board, side and phase.
// A difference is a finding, reported by abort().
inline void CheckSaveAndLoad(const GameHistory& history, GameHistory& scratch) {
  static const std::string path =
      std::string(P_tmpdir) + "/tessaly-fuzz-" + std::to_string(getpid()) + ".klg";
  if (SaveGame(history, path) != 0) std::abort();
  if (LoadGame(path, scratch) != 0) std::abort();
  std::remove(path.c_str());
  if (scratch.MaxMoveNr != history.MaxMoveNr) std::abort();
  for (int n = 0; n <= history.MaxMoveNr; ++n) {
    const Position& a = history.PositionList[n];
    const Position& b = scratch.PositionList[n];
    if (std::memcmp(a.Board, b.Board, sizeof a.Board) != 0 || a.ActivePlayer != b.ActivePlayer ||
        a.SetupCount != b.SetupCount)
      std::abort();
  }
}
