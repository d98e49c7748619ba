/*
 * Ends the program and draws random numbers from the C library's generator. Fatal messages leave
 * through ExitProgram, and draws made before InitRandom follow the library's default seed.
 */
#include "base/support.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {
// The generator's largest value; the draws are scaled by it.
constexpr double RAND_TOP = 2147483647.0;
// Set to 1 once seeded, which makes a second InitRandom fatal.
int NoInit = 0;
}  // namespace

void ExitProgram(int status) {
  std::fflush(stdout);
  std::fflush(stderr);
  std::exit(status);
}

void ErrorExit(const char* format, ...) {
  std::fflush(stdout);
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  ExitProgram(1);
}

void InitRandom(int seed) {
  if (NoInit == 1) ErrorExit("InitRandom: error: Only one call of InitRandom is allowed !\n");
  if (seed <= 0) {
    long now = static_cast<long>(std::time(nullptr));
    if (now < 0) ErrorExit("InitRandom: error: call of time() failed !\n");
    seed = static_cast<int>(now);
  }
  NoInit = 1;
  std::srand(static_cast<unsigned>(seed));
}

double RandomReal() { return std::rand() / RAND_TOP; }

int RandomInt(int n) {
  double q = std::rand() / RAND_TOP;
  int r = static_cast<int>(q * n);
  // A draw of exactly 1 would give n: for n = 6, q = 0.5 gives 3, but q = 1 gives 6, lowered to 5.
  return r == n ? n - 1 : r;
}
