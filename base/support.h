#pragma once

// Small routines every subsystem uses: the fatal exit, random numbers and
// integer helpers. Text and file helpers have headers of their own.

// The one way out of the program: flushes both streams and exits.
[[noreturn]] void ExitProgram(int status);

// Prints the formatted message on standard error and ends the program with
// exit status 1. Messages carry their own line end.
[[noreturn]] void ErrorExit(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Seeds the generator; a seed of 0 or less takes the clock. One call a run.
void InitRandom(int seed);
// Seeds the generator again, as often as asked, after InitRandom: a program
// that drives the game reseeds it for each game it wants reproduced.
void ReseedRandom(int seed);
// 0 to n - 1 for n >= 1.
int RandomInt(int n);
// 0 to 1, both ends included.
double RandomReal();

inline int Sign(int a) { return a > 0 ? 1 : (a < 0 ? -1 : 0); }
inline int Max(int a, int b) { return a > b ? a : b; }
inline int Min(int a, int b) { return a < b ? a : b; }
