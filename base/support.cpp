/*
 * Provides the fatal exit and random numbers from the C library's generator. NoInit records the
 * seeding: InitRandom refuses a second call, and ReseedRandom refuses to run before the first.
 */
#include "base/support.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {
// The generator's largest value; the draws are scaled by it.
constexpr double RAND_TOP = 2147483647.0;
int NoInit = 0;
}  // namespace

void ExitProgram(int status) {
  std::fflush(stdout);
  std::fflush(stderr);
  std::exit(status);
}

void ErrorExit(const char* format, ...) {
  // Standard output is flushed first, so that earlier output appears ahead of the message when
  // both streams share a terminal.
  std::fflush(stdout);
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  ExitProgram(1);
}

namespace {
// A seed of 0 or less takes the clock.
unsigned SeedValue(int seed) {
  if (seed > 0) return static_cast<unsigned>(seed);
  long now = static_cast<long>(std::time(nullptr));
  if (now < 0) ErrorExit("InitRandom: error: call of time() failed !\n");
  return static_cast<unsigned>(now);
}
}  // namespace

void InitRandom(int seed) {
  if (NoInit == 1) ErrorExit("InitRandom: error: Only one call of InitRandom is allowed !\n");
  const unsigned value = SeedValue(seed);
  NoInit = 1;
  std::srand(value);
}

void ReseedRandom(int seed) {
  if (NoInit == 0) ErrorExit("ReseedRandom: error: InitRandom was not called !\n");
  std::srand(SeedValue(seed));
}

double RandomReal() { return std::rand() / RAND_TOP; }

int RandomInt(int n) {
  double q = std::rand() / RAND_TOP;
  int r = static_cast<int>(q * n);
  // A draw of RAND_TOP makes q exactly 1: with n = 6, r is 6 and comes back as 5.
  return r == n ? n - 1 : r;
}
