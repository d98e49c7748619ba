#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/settings.h"
#include "match/statistics.h"

// What a match is to play, as the command line gives it.

// One engine: the program, its arguments and the protocol settings sent to
// it after it starts ("level 1000" from level=1000), in the order given.
struct EngineSpec {
  std::string Name;
  std::string Program;
  std::vector<std::string> Args;
  std::vector<std::pair<std::string, std::string>> Settings;
  // A game clock (tc=SECONDS+INCREMENT): the runner keeps it, tells the
  // engine what is left before each genmove, and the engine loses when it
  // oversteps it by more than CLOCK_MARGIN_MS. No clock while ClockMs < 0.
  int ClockMs = -1;
  int IncrementMs = 0;
  int MoveTimeMs = 0;  // from movetime=MS, which is also sent as a setting
};

// What an engine may overstep its clock by before it loses: the time the
// pipes and a loaded machine's scheduler take.
constexpr int CLOCK_MARGIN_MS = 25;

enum class OpeningKind { RANDOM, SETUP };

// A per-move limit generous enough for the highest levels on a loaded
// machine; an engine that takes longer is taken to hang.
constexpr int DEFAULT_MOVE_LIMIT_MS = 30000;

struct MatchSettings {
  EngineSpec Engines[2];  // the first is the one whose figures are reported
  long Pairs = 0;
  BoardShape Board = STANDARD_BOARD;
  OpeningKind Openings = OpeningKind::RANDOM;
  int SetupPlacements = 0;  // K of setup:K
  uint64_t Seed = 1;
  int Concurrency = 0;  // games at once; 0 until the default is filled in
  int MoveLimitMs = DEFAULT_MOVE_LIMIT_MS;
  // Each slot's two engines kept on one processor of those the runner may
  // use, slot k on the k-th: one of them thinks at a time, and a woken one
  // finds its caches where the other left the processor.
  bool AffinityFlag = false;
  bool SprtOn = false;
  SprtParameters Sprt{};
  std::string JsonPath;
  std::string GamesDir;
};
