#pragma once

#include <csignal>
#include <string>

#include "match/match_report.h"
#include "match/match_settings.h"
#include "match/match_tally.h"
#include "match/referee.h"

// Runs the match on this machine: settings.Concurrency game slots, each a
// thread with its own pair of engines, taking games as they become free.
// stop (Ctrl-C) ends every game in progress and leaves the finished pairs
// in the tally. Prints the progress line on standard error when showProgress.
void RunLocalMatch(const MatchSettings& settings, MatchTally& tally,
                   const volatile std::sig_atomic_t* stop, bool showProgress);

// The index-th processor the runner may use, counted round, or -1.
int SlotCpu(long index);

// Keeps the slot's engines, and the calling thread that referees them, on
// the index-th processor the runner may use (SlotCpu).
void KeepSlotOnCpu(GameSlot& slot, long index);

// A pair's result as one text record and back, to send it between
// processes. ReadPairRecord returns 0, or 1 when the record is malformed.
std::string WritePairRecord(const PairResult& result);
int ReadPairRecord(const std::string& record, PairResult& result);
// The same for one game of a pair.
std::string WriteGameRecord(long pair, int gameIndex, const GameResult& result);
int ReadGameRecord(const std::string& record, long& pair, int& gameIndex, GameResult& result);

// The processor time, in seconds, of this process and of its children that
// have ended.
void ProcessorTimes(double& self, double& children);
