// Micro-benchmarks of the hot paths, on positions of a fixed-seed game of
// the computer against itself on the default board.

#include <benchmark/benchmark.h>

#include <algorithm>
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
    GenerateEmptyStartPosition(cur, CurrentBoardShape());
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

// A context bound to p, as the search binds one to each node, with the sums
// it reads kept beside it; one at a time.
ChildEvalContext& ContextBoundTo(const Position& p) {
  static EvalSums sums;
  static ChildEvalContext context;
  GatherEvalSums(p, sums);
  BeginChildEvals(context, p, sums);
  return context;
}

// Every child of the position in turn, its sums from the parent's, as the
// search evaluates them.
void BM_EvaluateChild(benchmark::State& state) {
  const Position& p = GamePositions().Movement[1];
  WeightSet w;
  SetLevel(FULL_STRENGTH_LEVEL, w);
  static Move moves[MAX_MOVES];
  const int n = GetPossibleMoves(p, moves);
  EvalSums childSums;
  ChildEvalContext& context = ContextBoundTo(p);
  int i = 0;
  for (auto _ : state) {
    double value;
    benchmark::DoNotOptimize(EvaluateChild(context, moves[i], w, childSums, value));
    benchmark::DoNotOptimize(value);
    i = i + 1 == n ? 0 : i + 1;
  }
}
BENCHMARK(BM_EvaluateChild);

// Every child of the position at the horizon, where the search evaluates
// them in one loop: no bound is reached, so every move is evaluated.
void BM_EvaluateHorizon(benchmark::State& state) {
  const Position& p = GamePositions().Movement[1];
  WeightSet w;
  SetLevel(FULL_STRENGTH_LEVEL, w);
  ChildEvalContext& context = ContextBoundTo(p);
  for (auto _ : state) {
    HorizonResult result;
    benchmark::DoNotOptimize(EvaluateHorizon(context, w, 1e300, -1e300, result));
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_EvaluateHorizon);

// The children that remove groups, of the first suite position that has
// any, each in turn.
void BM_EvaluateChildWithRemovals(benchmark::State& state) {
  WeightSet w;
  SetLevel(FULL_STRENGTH_LEVEL, w);
  static Move moves[MAX_MOVES];
  static Position child;
  std::vector<Move> removing;
  const Position* parent = nullptr;
  for (const Position& p : GamePositions().Movement) {
    const int n = GetPossibleMoves(p, moves);
    for (int i = 0; i < n; ++i)
      if (DoMoveCountingRemovals(p, moves[i], child) > 0) removing.push_back(moves[i]);
    if (!removing.empty()) {
      parent = &p;
      break;
    }
  }
  if (parent == nullptr) {
    state.SkipWithError("no suite position has a move that removes a group");
    return;
  }
  EvalSums childSums;
  ChildEvalContext& context = ContextBoundTo(*parent);
  size_t i = 0;
  for (auto _ : state) {
    double value;
    benchmark::DoNotOptimize(EvaluateChild(context, removing[i], w, childSums, value));
    benchmark::DoNotOptimize(value);
    i = i + 1 == removing.size() ? 0 : i + 1;
  }
}
BENCHMARK(BM_EvaluateChildWithRemovals);

// The value from the sums, which every evaluation ends with.
void BM_EvaluateWithSums(benchmark::State& state) {
  Position p = GamePositions().Movement[1];
  WeightSet w;
  SetLevel(1000, w);
  EvalSums sums;
  GatherEvalSums(p, sums);
  for (auto _ : state) {
    benchmark::DoNotOptimize(EvaluateWithSums(p, sums, w));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_EvaluateWithSums);

// The groups around each source of the position in turn, and what each of
// its moves removes, as the evaluation of a child finds it.
void BM_FindRemovals(benchmark::State& state) {
  const Position& p = GamePositions().Movement[1];
  static Move moves[MAX_MOVES];
  const int n = GetPossibleMoves(p, moves);
  SourceRuns runs;
  RemovedStacks removed;
  int i = 0;
  for (auto _ : state) {
    const Move& m = moves[i];
    const int source = FlatIndex(m.X, m.Y);
    FindSourceRuns(p, source, runs);
    const int target = source + p.Board[m.X][m.Y].Height * FLAT_OFFSET[m.Dir];
    benchmark::DoNotOptimize(FindRemovals(p, runs, m.Dir, target, removed));
    i = i + 1 == n ? 0 : i + 1;
  }
}
BENCHMARK(BM_FindRemovals);

// The board of p in one byte per cell, as a child-evaluation context keeps
// it (bit 0 a stack, bit 1 a life stone).
const uint8_t* ByteBoard(const Position& p) {
  static uint8_t bytes[MAX_CELLS + 1];
  for (int i = 0; i <= MAX_CELLS; ++i) bytes[i] = 0;
  for (int x = 0; x < MAX_X_DIM; ++x)
    for (int y = 0; y < MAX_Y_DIM; ++y)
      if (p.Board[x][y].Owner != EMPTY)
        bytes[FlatIndex(x, y)] = static_cast<uint8_t>(1 | (p.Board[x][y].LifeFlag == 1 ? 2 : 0));
  return bytes;
}

// For each cell of p, bit d set when its neighbour in direction d holds a
// stack, as the child evaluation keeps them.
const uint8_t* NeighbourMasks(const Position& p) {
  static uint8_t masks[MAX_CELLS + 1];
  std::fill(masks, masks + MAX_CELLS + 1, 0);
  for (int x = 0; x < p.XDim; ++x)
    for (int y = 0; y < p.YDim; ++y)
      for (int d = 0; d < 6; ++d)
        if (IsOccupied(p, x + xF[d], y + yF[d]) == 1) masks[FlatIndex(x, y)] |= 1u << d;
  return masks;
}

// BM_FindRemovals with the runs found from the neighbour masks and the
// groups walked on that board, as the child evaluation does.
void BM_FindRemovalsOnBits(benchmark::State& state) {
  const Position& p = GamePositions().Movement[1];
  static Move moves[MAX_MOVES];
  const int n = GetPossibleMoves(p, moves);
  const uint8_t* bytes = ByteBoard(p);
  const uint8_t* masks = NeighbourMasks(p);
  SourceRuns runs;
  RemovedStacks removed;
  int i = 0;
  for (auto _ : state) {
    const Move& m = moves[i];
    const int source = FlatIndex(m.X, m.Y);
    FindSourceRuns(p, source, runs, bytes, masks);
    const int target = source + p.Board[m.X][m.Y].Height * FLAT_OFFSET[m.Dir];
    benchmark::DoNotOptimize(FindRemovals(p, runs, m.Dir, target, removed));
    i = i + 1 == n ? 0 : i + 1;
  }
}
BENCHMARK(BM_FindRemovalsOnBits);

// Where the life walks around the source of m start: its first occupied
// neighbour, or the source itself when it has none.
int WalkStart(const Position& p, const Move& m) {
  for (int d = 0; d < 6; ++d) {
    const int x = m.X + xF[d], y = m.Y + yF[d];
    if (IsOccupied(p, x, y) == 1) return FlatIndex(x, y);
  }
  return FlatIndex(m.X, m.Y);
}

// The life walks from the first neighbour of the source of each move of a
// movement position in turn: walk(p, start, source, group, size).
template <typename Walk>
void RunLifeWalks(benchmark::State& state, Walk walk) {
  const Position& p = GamePositions().Movement[1];
  static Move moves[MAX_MOVES];
  const int n = GetPossibleMoves(p, moves);
  int i = 0;
  for (auto _ : state) {
    const Move& m = moves[i];
    uint8_t group[MAX_CELLS];
    int size = 0;
    benchmark::DoNotOptimize(walk(p, WalkStart(p, m), FlatIndex(m.X, m.Y), group, size));
    i = i + 1 == n ? 0 : i + 1;
  }
}

// The life test on the board a move leaves, read from the cells of the
// board before it.
void BM_TestOfLifeOnCells(benchmark::State& state) {
  static uint32_t marks[MAX_CELLS];
  uint32_t stamp = 0;
  RunLifeWalks(state, [&](const Position& p, int start, int source, uint8_t* group, int& size) {
    RaiseStamp(stamp, marks, sizeof marks);
    return TestOfLifeOnCells(TablesOf(p), p, start, source, marks, stamp, group, size);
  });
}
BENCHMARK(BM_TestOfLifeOnCells);

// The same walks on the board in one byte per cell, as the groups around
// a source are worked out.
void BM_TestOfLifeOnStamps(benchmark::State& state) {
  const uint8_t* bytes = ByteBoard(GamePositions().Movement[1]);
  const BoardTables& t = TablesOf(GamePositions().Movement[1]);
  static uint32_t marks[MAX_CELLS];
  uint32_t stamp = 0;
  RunLifeWalks(state, [&](const Position&, int start, int source, uint8_t* group, int& size) {
    RaiseStamp(stamp, marks, sizeof marks);
    return TestOfLifeOnStamps(t, bytes, start, source, marks, stamp, group, size);
  });
}
BENCHMARK(BM_TestOfLifeOnStamps);

// The same walks led by the neighbour masks.
void BM_TestOfLifeOnMasks(benchmark::State& state) {
  const Position& p = GamePositions().Movement[1];
  const uint8_t* bytes = ByteBoard(p);
  const uint8_t* masks = NeighbourMasks(p);
  const BoardTables& t = TablesOf(p);
  static uint32_t marks[MAX_CELLS];
  uint32_t stamp = 0;
  RunLifeWalks(state, [&](const Position&, int start, int source, uint8_t* group, int& size) {
    RaiseStamp(stamp, marks, sizeof marks);
    return TestOfLifeOnMasks(t, bytes, masks, start, source, marks, stamp, group, size);
  });
}
BENCHMARK(BM_TestOfLifeOnMasks);

// The life test with the removal of a dead group in one walk, from the
// first neighbour of the source of each move in turn once that source
// has emptied, as DoMove makes it.
void BM_RemoveGroupIfDead(benchmark::State& state) {
  const Position& p = GamePositions().Movement[1];
  static Move moves[MAX_MOVES];
  const int n = GetPossibleMoves(p, moves);
  static Position scratch;
  int i = 0;
  for (auto _ : state) {
    const Move& m = moves[i];
    scratch = p;
    scratch.Board[m.X][m.Y] = Cell{0, 0, EMPTY};
    const int start = WalkStart(p, m);
    uint8_t removed[MAX_CELLS];
    int numRemoved = 0;
    benchmark::DoNotOptimize(RemoveGroupIfDead(TablesOf(p), scratch, start, removed, numRemoved));
    i = i + 1 == n ? 0 : i + 1;
  }
}
BENCHMARK(BM_RemoveGroupIfDead);

// The context of a child made from its parent's, as the search descends.
void BM_BeginChildEvalsAfterMove(benchmark::State& state) {
  const Position& p = GamePositions().Movement[1];
  static Move moves[MAX_MOVES];
  const int n = GetPossibleMoves(p, moves);
  EvalSums childSums;
  const ChildEvalContext& parent = ContextBoundTo(p);
  static ChildEvalContext child;
  static Position children[MAX_MOVES];
  static RemovedStacks removed[MAX_MOVES];
  for (int k = 0; k < n; ++k) DoMoveCountingRemovals(p, moves[k], children[k], &removed[k]);
  int i = 0;
  for (auto _ : state) {
    BeginChildEvalsAfterMove(child, parent, moves[i], removed[i], children[i], childSums);
    benchmark::ClobberMemory();
    i = i + 1 == n ? 0 : i + 1;
  }
}
BENCHMARK(BM_BeginChildEvalsAfterMove);

// The search's moves, read from a context's compact board and its
// neighbour masks.
void BM_VisitChildMoves(benchmark::State& state) {
  const Position& p = GamePositions().Movement[1];
  const ChildEvalContext& ctx = ContextBoundTo(p);
  for (auto _ : state) {
    int dirs = 0;
    benchmark::DoNotOptimize(VisitChildMoves(ctx, [&dirs](const Move& m) {
      dirs += m.Dir;
      return 0;
    }));
    benchmark::DoNotOptimize(dirs);
  }
}
BENCHMARK(BM_VisitChildMoves);

// The stacks that land on each space of a movement position in turn.
void BM_VisitLanders(benchmark::State& state) {
  const Position& p = GamePositions().Movement[1];
  const ChildEvalContext& ctx = ContextBoundTo(p);
  const BoardTables& t = TablesOf(p);
  int k = 0;
  for (auto _ : state) {
    int count = 0;
    VisitLanders(ctx, t, t.Spaces[k], -1, [&count](int j) { count += j; });
    benchmark::DoNotOptimize(count);
    k = k + 1 == t.NumSpaces ? 0 : k + 1;
  }
}
BENCHMARK(BM_VisitLanders);

// From the first stack of the side to move.
void BM_TestOfLife(benchmark::State& state) {
  const Position& p = GamePositions().Movement[1];
  int sx = 0, sy = 0;
  for (int y = p.YDim - 1; y >= 0; --y)
    for (int x = p.XDim - 1; x >= 0; --x)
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
