#pragma once

#include <csignal>

#include "match/match_settings.h"
#include "match/match_tally.h"

// The match spread over the ranks of an MPI job, built only when MPI is
// found. Rank 0 hands out the games of the pairs as ranks ask for them,
// each rank asking for the next while it plays one, and gathers the
// results, which the tally puts in pair order; every other rank plays the
// games it is given on one game slot.

// 1 when this process was started by an MPI launcher (mpirun, srun), so
// that a plain run never starts MPI.
int StartedByMpiLauncher();

// MPI_Init, the rank and size, and how many playing ranks (all but rank 0)
// come before this one on its machine; 0 on success.
int StartMpi(int& argc, char**& argv, int& rank, int& size, long& localWorker);
void EndMpi();
[[noreturn]] void AbortMpi(int status);

// Rank 0's part: fills the tally. Other ranks' part: plays until told to
// stop; with --affinity on the localWorker-th processor it may use.
void CoordinateMpiMatch(const MatchSettings& settings, MatchTally& tally, int size,
                        const volatile std::sig_atomic_t* stop);
void WorkMpiMatch(const MatchSettings& settings, long localWorker,
                  const volatile std::sig_atomic_t* stop);
