// Micro-benchmarks of the hot paths, on positions of a fixed-seed game of
// the computer against itself on the default board.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "bench/bench_suite.h"
#include "engine/setup_choice.h"
#include "rules/life.h"

namespace {

// The game's positions: the setup position after the life stones and
// ten coloured stones, and the suite's first movement positions.
struct Positions {
  Position Setup;
  std::vector<Position> Movement;
};

const Positions& GamePositions() {
  static Positions positions = [] {
    Positions p;
    const bench::SuiteBoard board = bench::SUITE_BOARDS[0];
    p.Movement = bench::SuitePositions(board);
    bench::UseSuiteBoard(board);
    std::srand(board.Seed);
    WeightSet w;
    SetLevel(FULL_STRENGTH_LEVEL, w);
    Position cur, next;
    GenerateEmptyStartPosition(cur);
    Move m{};
    for (int i = 0; i < GlobCfg.NumLifeStones + 10; ++i) {
      GetBestSetupMove(cur, w, m);
      DoSetupMove(cur, m, next);
      cur = next;
    }
    p.Setup = cur;
    return p;
  }();
  bench::UseSuiteBoard(bench::SUITE_BOARDS[0]);
  return positions;
}

void BM_GetPossibleMoves(benchmark::State& state) {
  const Position& p = GamePositions().Movement[0];
  static Move moves[MAX_MOVES];
  for (auto _ : state) benchmark::DoNotOptimize(GetPossibleMoves(p, moves));
}
BENCHMARK(BM_GetPossibleMoves);

// Every move of the position in turn.
void BM_DoMove(benchmark::State& state) {
  const Position& p = GamePositions().Movement[1];
  static Move moves[MAX_MOVES];
  const int n = GetPossibleMoves(p, moves);
  Position next;
  int i = 0;
  for (auto _ : state) {
    DoMove(p, moves[i], next);
    benchmark::DoNotOptimize(next);
    i = i + 1 == n ? 0 : i + 1;
  }
}
BENCHMARK(BM_DoMove);

void BM_EvaluatePosition(benchmark::State& state) {
  Position p = GamePositions().Movement[1];
  WeightSet w;
  SetLevel(FULL_STRENGTH_LEVEL, w);
  for (auto _ : state) {
    benchmark::DoNotOptimize(EvaluatePosition(p, w));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_EvaluatePosition);

// Every child of the position in turn, its sums from the parent's, as the
// search evaluates them.
void BM_EvaluateChild(benchmark::State& state) {
  const Position& p = GamePositions().Movement[1];
  WeightSet w;
  SetLevel(FULL_STRENGTH_LEVEL, w);
  static Move moves[MAX_MOVES];
  const int n = GetPossibleMoves(p, moves);
  EvalSums sums, childSums;
  GatherEvalSums(p, sums);
  static ChildEvalContext context;
  BeginChildEvals(context, p, sums);
  int i = 0;
  for (auto _ : state) {
    double value;
    benchmark::DoNotOptimize(EvaluateChild(context, moves[i], w, childSums, value));
    benchmark::DoNotOptimize(value);
    i = i + 1 == n ? 0 : i + 1;
  }
}
BENCHMARK(BM_EvaluateChild);

// From the first stack of the side to move.
void BM_TestOfLife(benchmark::State& state) {
  const Position& p = GamePositions().Movement[1];
  int sx = 0, sy = 0;
  for (int y = GlobCfg.BoardYDim - 1; y >= 0; --y)
    for (int x = GlobCfg.BoardXDim - 1; x >= 0; --x)
      if (p.Board[x][y].Owner == p.ActivePlayer) sx = x, sy = y;
  for (auto _ : state) benchmark::DoNotOptimize(TestOfLife(p, sx, sy));
}
BENCHMARK(BM_TestOfLife);

void BM_GetBestSetupMove(benchmark::State& state) {
  const Position& p = GamePositions().Setup;
  WeightSet w;
  SetLevel(FULL_STRENGTH_LEVEL, w);
  Move m{};
  for (auto _ : state) benchmark::DoNotOptimize(GetBestSetupMove(p, w, m));
}
BENCHMARK(BM_GetBestSetupMove);

}  // namespace
