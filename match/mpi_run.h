#pragma once

#include <csignal>

#include "match/match_settings.h"
#include "match/match_tally.h"

// The match spread over the ranks of an MPI job, built only when MPI is
// found. Rank 0 hands out pairs one at a time as ranks become free and
// gathers the results, which the tally puts in pair order; every other
// rank plays the pairs it is given on one game slot.

// 1 when this process was started by an MPI launcher (mpirun, srun), so
// that a plain run never starts MPI.
int StartedByMpiLauncher();

// MPI_Init and the rank and size; 0 on success.
int StartMpi(int& argc, char**& argv, int& rank, int& size);
void EndMpi();
[[noreturn]] void AbortMpi(int status);

// Rank 0's part: fills the tally. Other ranks' part: plays until told to
// stop.
void CoordinateMpiMatch(const MatchSettings& settings, MatchTally& tally, int size,
                        const volatile std::sig_atomic_t* stop);
void WorkMpiMatch(const MatchSettings& settings, const volatile std::sig_atomic_t* stop);
