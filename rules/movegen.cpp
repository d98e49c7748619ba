#include "rules/movegen.h"

#include "base/support.h"
#include "rules/board_tables.h"
#include "rules/life.h"

namespace {
// The runs that start at the direction entries 1 to 6, by bits 1 to 6 of
// the starts mask: how many, and their entries. Six neighbours make at most
// three runs; unused entries hold 0.
struct RunStarts {
  uint8_t Count;
  uint8_t Entry[3];
};
struct RunStartsTable {
  RunStarts Of[64];
};
constexpr RunStartsTable MakeRunStarts() {
  RunStartsTable t{};
  for (unsigned mask = 0; mask < 64; ++mask) {
    int n = 0;
    for (int k = 1; k < 7; ++k)
      if ((mask >> (k - 1) & 1u) != 0 && n < 3) t.Of[mask].Entry[n++] = static_cast<uint8_t>(k);
    t.Of[mask].Count = static_cast<uint8_t>(n);
  }
  return t;
}
constexpr RunStartsTable RUN_STARTS = MakeRunStarts();

// One candidate per run of occupied neighbours around the source s, once
// it has emptied: the first space of the run in clockwise order. Bit k of
// occupied stands for direction entry k; a run starts at entry k (1 to 6)
// when entry k is occupied and entry k - 1 is not. A neighbour outside the
// rectangle reads s itself, which the mask leaves out whether or not it
// has emptied yet. Returns the number of candidates.
inline int FindCandidates(const BoardTables& t, const Cell* cells, int s, int cand[3]) {
  const uint8_t* around = t.NeighbourOrSelf[s];
  unsigned occupied = 0;
  for (int k = 0; k < 7; ++k)
    occupied |= static_cast<unsigned>(cells[around[k]].Owner != EMPTY ? 1 : 0) << k;
  occupied &= t.NeighbourMask[s];
  const unsigned starts = occupied & ~(occupied << 1);
  // By table, as the starts are hard to predict one by one.
  const RunStarts& runs = RUN_STARTS.Of[starts >> 1 & 63u];
  for (int i = 0; i < 3; ++i) cand[i] = s + FLAT_OFFSET[runs.Entry[i]];
  return runs.Count;
}

// The same on a board of one byte per cell, bit 0 a stack.
inline int FindCandidatesOnBits(const BoardTables& t, const uint8_t* bits, int s, int cand[3]) {
  const uint8_t* around = t.NeighbourOrSelf[s];
  unsigned occupied = 0;
  for (int k = 0; k < 7; ++k) occupied |= (bits[around[k]] & 1u) << k;
  occupied &= t.NeighbourMask[s];
  const unsigned starts = occupied & ~(occupied << 1);
  const RunStarts& runs = RUN_STARTS.Of[starts >> 1 & 63u];
  for (int i = 0; i < 3; ++i) cand[i] = s + FLAT_OFFSET[runs.Entry[i]];
  return runs.Count;
}

// The test order of a move without a life stone: the candidate farthest
// from the centre, the likeliest to be cut off, first (the earlier one on
// a tie); the rest is not sorted.
inline void OrderByCenterDistance(const BoardTables& t, const int cand[3], int n, int order[3]) {
  order[0] = 0;
  order[1] = 1;
  order[2] = 2;
  for (int i = 1; i < n; ++i) {
    order[i] = i;
    if (t.CenterDist[cand[i]] > t.CenterDist[cand[order[0]]]) {
      order[i] = order[0];
      order[0] = i;
    }
  }
}

// The spaces strictly between s and s + h steps hold stacks.
inline int LineIsUnbroken(const Cell* cells, int s, int step, int h) {
  for (int i = 1; i < h; ++i)
    if (cells[s + i * step].Owner == EMPTY) return 0;
  return 1;
}

// RemoveGroupIfDead, listing what it removes after the earlier removals
// when removed is not null.
inline int RemoveIfDead(const BoardTables& t, Position& next, int start, RemovedStacks* removed) {
  int count = removed != nullptr ? removed->Count : 0;
  const int alive =
      RemoveGroupIfDead(t, next, start, removed != nullptr ? removed->Cells : nullptr, count);
  if (removed != nullptr) removed->Count = count;
  return alive;
}
}  // namespace

void DoSetupMove(const Position& prev, const Move& m, Position& next) {
  if (prev.SetupCount == 0) ErrorExit("DoSetupMove: Error: Position is done with setup!\n");
  if (prev.Board[m.X][m.Y].Owner != EMPTY)
    ErrorExit("DoSetupMove: Error: Setup move target is not empty!\n");
  next = prev;
  Cell& cell = next.Board[m.X][m.Y];
  cell.Height = 1;
  if (prev.SetupCount > 1) {
    cell.LifeFlag = 1;
    cell.Owner = LIFE;
    next.SetupCount = prev.SetupCount - 1;
  } else {
    cell.LifeFlag = 0;
    cell.Owner = prev.ActivePlayer;
  }
  next.ActivePlayer = 1 - prev.ActivePlayer;
  const BoardTables& t = TablesOf(next);
  for (int k = 0; k < t.NumSpaces; ++k)
    if (FlatCells(next)[t.Spaces[k]].Owner == EMPTY) return;
  next.SetupCount = 0;
  next.ActivePlayer = WHITE;
}

void DoMove(const Position& prev, const Move& m, Position& next) {
  DoMoveCountingRemovals(prev, m, next);
}

void MakeMoveThatRemovesNothing(Position& p, const Move& m, MoveUndo& undo) {
  Cell* cells = FlatCells(p);
  const int s = FlatIndex(m.X, m.Y);
  const int t = s + cells[s].Height * FLAT_OFFSET[m.Dir];
  undo.Source = cells[s];
  undo.Target = cells[t];
  undo.ActivePlayer = p.ActivePlayer;
  undo.Value = p.Value;
  undo.EndFlag = p.EndFlag;
  p.ActivePlayer = 1 - p.ActivePlayer;
  p.Value = -p.Value;
  cells[t].Height += undo.Source.Height;
  cells[t].LifeFlag |= undo.Source.LifeFlag;
  cells[t].Owner = undo.Source.Owner;
  cells[s] = Cell{0, 0, EMPTY};
}

void TakeBackMove(Position& p, const Move& m, const MoveUndo& undo) {
  Cell* cells = FlatCells(p);
  const int s = FlatIndex(m.X, m.Y);
  cells[s] = undo.Source;
  cells[s + undo.Source.Height * FLAT_OFFSET[m.Dir]] = undo.Target;
  p.ActivePlayer = undo.ActivePlayer;
  p.Value = undo.Value;
  p.EndFlag = undo.EndFlag;
}

int DoMoveCountingRemovals(const Position& prev, const Move& m, Position& next,
                           RemovedStacks* removed) {
  const BoardTables& t = TablesOf(prev);
  const int s = FlatIndex(m.X, m.Y);
  const Cell& source = FlatCells(prev)[s];
  const int h = source.Height;
  const int life = source.LifeFlag;
  const int step = FLAT_OFFSET[m.Dir];
  if (removed != nullptr) removed->Count = 0;

  // Step 1. The next position starts as a copy with the other side to move.
  next = prev;
  next.ActivePlayer = 1 - prev.ActivePlayer;
  next.Value = -prev.Value;

  // Step 2. Merge the stacks; the mover owns the result.
  Cell* cells = FlatCells(next);
  Cell& target = cells[s + h * step];
  target.Height += h;
  target.LifeFlag |= life;
  target.Owner = source.Owner;
  cells[s] = Cell{0, 0, EMPTY};

  // Step 3. One candidate per run of occupied neighbours around the
  // vacated source.
  int cand[3];
  const int n = FindCandidates(t, cells, s, cand);

  // Step 4. A stack with a life stone left: every run may have lost it,
  // unless the jumped-over line still joins the single run to it.
  if (life == 1) {
    if (n <= 1 && CheckDirectConnection(next, m, h) == 1) return 0;
    int dead = 0;
    for (int i = 0; i < n; ++i) dead += 1 - RemoveIfDead(t, next, cand[i], removed);
    return dead;
  }

  // Step 5. Without a life stone at least one run keeps life, so a single
  // run is safe and the last untested candidate must be alive. The one
  // farthest from the centre, the likeliest to be cut off, is tested first.
  if (n <= 1) return 0;
  int order[3];
  OrderByCenterDistance(t, cand, n, order);
  int dead = 0;
  for (int k = 0; k < n; ++k) {
    if (n - dead <= 1) break;
    dead += 1 - RemoveIfDead(t, next, cand[order[k]], removed);
  }
  return dead;
}

namespace {
// The walk from candidate c of the runs with stamp, on the board the
// caller keeps when there is one; a dead group is listed from
// runs.GroupCells[size] on, and size grows by its stacks.
inline int WalkFromCandidate(const BoardTables& t, const Position& prev, SourceRuns& runs, int c,
                             uint32_t stamp, int& size) {
  if (runs.Neighbours != nullptr && runs.Bits != nullptr)
    return TestOfLifeOnMasks(t, runs.Bits, runs.Neighbours, c, runs.Source, runs.CellStamp, stamp,
                             runs.GroupCells, size);
  if (runs.Bits != nullptr)
    return TestOfLifeOnStamps(t, runs.Bits, c, runs.Source, runs.CellStamp, stamp, runs.GroupCells,
                              size);
  return TestOfLifeOnCells(t, prev, c, runs.Source, runs.CellStamp, stamp, runs.GroupCells, size);
}

// The groups of the candidates of a stack with a life stone, each walked
// at most once: walk i marks the cells it reaches with Stamp + i, so a
// candidate reached by an earlier walk shares its result. A walk that
// meets a life stone stops; one that does not has listed its whole group.
void WorkOutGroups(const BoardTables& t, const Position& prev, SourceRuns& runs) {
  RaiseStamps(runs.Stamp, runs.CellStamp, sizeof runs.CellStamp, 3);
  const uint32_t first = runs.Stamp;
  int listed = 0;
  for (int i = 0; i < runs.Count; ++i) {
    const uint32_t walk = runs.CellStamp[runs.Cand[i]] - first;
    if (walk < static_cast<uint32_t>(i)) {
      runs.Alive[i] = runs.Alive[walk];
      runs.Group[i] = runs.Group[walk];
      continue;
    }
    int size = listed;
    runs.Alive[i] = WalkFromCandidate(t, prev, runs, runs.Cand[i], first + i, size);
    runs.Group[i] = runs.Alive[i] == 1 ? -1 : i;
    runs.GroupBegin[i] = listed;
    runs.GroupEnd[i] = size;
    listed = size;
  }
  runs.GroupsKnown = 1;
}

// The same for a stack without a life stone, as far as FindRemovals needs
// it: the board left around the source is the same whatever the target,
// so its removals are too. DoMove stops once a single candidate is left
// untested, so that one is never walked. Then the dead groups listed are
// the removals.
__attribute__((always_inline)) inline void WorkOutRemovals(const BoardTables& t,
                                                           const Position& prev, SourceRuns& runs) {
  RaiseStamps(runs.Stamp, runs.CellStamp, sizeof runs.CellStamp, 3);
  const uint32_t first = runs.Stamp;
  const int n = runs.Count;
  int alive[3];
  int listed = 0;
  int dead = 0;
  for (int i = 0; i < n && dead < n - 1; ++i) {
    const uint32_t walk = runs.CellStamp[runs.Cand[i]] - first;
    if (walk < static_cast<uint32_t>(i))
      alive[i] = alive[walk];
    else
      alive[i] = WalkFromCandidate(t, prev, runs, runs.Cand[i], first + i, listed);
    dead += 1 - alive[i];
  }
  runs.NumDead = dead;
  runs.NumListed = listed;
  runs.RemovesNothing = dead == 0 ? 1 : 0;
  runs.GroupsKnown = 1;
}

// WorkOutRemovals for two runs on the caller's board, the usual case,
// written out: the second candidate is walked only when the first is
// alive and its walk did not reach the second.
inline void WorkOutTwoRemovalsOnMasks(const BoardTables& t, SourceRuns& runs) {
  RaiseStamps(runs.Stamp, runs.CellStamp, sizeof runs.CellStamp, 3);
  const uint32_t first = runs.Stamp;
  int listed = 0;
  int alive = TestOfLifeOnMasks(t, runs.Bits, runs.Neighbours, runs.Cand[0], runs.Source,
                                runs.CellStamp, first, runs.GroupCells, listed);
  if (alive == 1 && runs.CellStamp[runs.Cand[1]] != first)
    alive = TestOfLifeOnMasks(t, runs.Bits, runs.Neighbours, runs.Cand[1], runs.Source,
                              runs.CellStamp, first + 1, runs.GroupCells, listed);
  runs.NumDead = 1 - alive;
  runs.NumListed = listed;
  runs.RemovesNothing = alive;
  runs.GroupsKnown = 1;
}

// The rest of FindSourceRuns for a stack without a life stone and more
// than one candidate: the test order of DoMove, and the removals. Out of
// line, like FindSourceRunsOnCells, so that FindSourceRunsInFull saves no
// registers when it walks nothing.
__attribute__((noinline)) void OrderAndWorkOutRemovals(const BoardTables& t, const Position& prev,
                                                       SourceRuns& runs) {
  const int cand[3] = {runs.Cand[0], runs.Cand[1], runs.Cand[2]};
  if (runs.Count == 2) {
    // The usual case: the farther one first, the first on a tie.
    const int farther = t.CenterDist[cand[1]] > t.CenterDist[cand[0]] ? 1 : 0;
    runs.Cand[0] = cand[farther];
    runs.Cand[1] = cand[1 - farther];
    if (runs.Neighbours != nullptr && runs.Bits != nullptr) {
      WorkOutTwoRemovalsOnMasks(t, runs);
      return;
    }
  } else {
    int order[3];
    OrderByCenterDistance(t, cand, runs.Count, order);
    for (int i = 0; i < 3; ++i) runs.Cand[i] = cand[order[i]];
  }
  WorkOutRemovals(t, prev, runs);
}

// The candidates once found, as FindSourceRuns goes on.
void FinishSourceRuns(const BoardTables& t, const Position& prev, SourceRuns& runs) {
  if (runs.Life == 1) {
    runs.RemovesNothing = 0;
  } else if (runs.Count <= 1) {
    runs.RemovesNothing = 1;
  } else {
    OrderAndWorkOutRemovals(t, prev, runs);
  }
}

// FindSourceRuns without the neighbour masks.
__attribute__((noinline)) void FindSourceRunsOnCells(const BoardTables& t, const Position& prev,
                                                     int source, SourceRuns& runs,
                                                     const uint8_t* bits) {
  const Cell* cells = FlatCells(prev);
  runs.Count = bits != nullptr ? FindCandidatesOnBits(t, bits, source, runs.Cand)
                               : FindCandidates(t, cells, source, runs.Cand);
  FinishSourceRuns(t, prev, runs);
}
}  // namespace

void FindSourceRunsInFull(const BoardTables& t, const Position& prev, int source, SourceRuns& runs,
                          const uint8_t* bits, const uint8_t* neighbours) {
  const Cell& cell = FlatCells(prev)[source];
  runs.Bits = bits;
  runs.Neighbours = neighbours;
  runs.Source = source;
  runs.Height = cell.Height;
  runs.Life = cell.LifeFlag;
  runs.GroupsKnown = 0;
  if (neighbours == nullptr) {
    FindSourceRunsOnCells(t, prev, source, runs, bits);
    return;
  }
  const MaskRuns& around = MASK_RUNS.Of[neighbours[source]];
  runs.Count = around.Count;
  for (int i = 0; i < 3; ++i) runs.Cand[i] = source + around.Offset[i];
  FinishSourceRuns(t, prev, runs);
}

namespace {
// FindRemovals for a stack with a life stone, which takes it to the
// target, so the group that holds the target lives; DoMove tests every
// candidate unless the jumped-over line joins a single run to the target.
// A candidate in a group removed already tests dead again and counts,
// adding nothing. Out of line, so that FindRemovalsInFull saves no
// registers for the other cases.
__attribute__((noinline)) int FindRemovalsWithLife(const BoardTables& t, const Position& prev,
                                                   SourceRuns& runs, int dir, int target,
                                                   RemovedStacks& removed) {
  const int n = runs.Count;
  if (n <= 1 && LineIsUnbroken(FlatCells(prev), runs.Source, FLAT_OFFSET[dir], runs.Height) == 1)
    return 0;
  if (runs.GroupsKnown == 0) WorkOutGroups(t, prev, runs);
  const uint32_t walk = runs.CellStamp[target] - runs.Stamp;
  const int saved = walk < 3 ? static_cast<int>(walk) : -1;
  int dead = 0;
  unsigned listed = 0;
  for (int k = 0; k < n; ++k) {
    if (runs.Alive[k] == 1 || runs.Group[k] == saved) continue;
    ++dead;
    const int g = runs.Group[k];
    if ((listed >> g & 1u) != 0) continue;
    listed |= 1u << g;
    for (int i = runs.GroupBegin[g]; i < runs.GroupEnd[g]; ++i)
      removed.Cells[removed.Count++] = runs.GroupCells[i];
  }
  return dead;
}
}  // namespace

int FindRemovalsInFull(const BoardTables& t, const Position& prev, SourceRuns& runs, int dir,
                       int target, RemovedStacks& removed) {
  removed.Count = 0;
  if (runs.Life == 1) return FindRemovalsWithLife(t, prev, runs, dir, target, removed);
  if (runs.Count <= 1 || runs.RemovesNothing == 1) return 0;
  if (runs.GroupsKnown == 0) WorkOutRemovals(t, prev, runs);
  return CopyRemovals(runs, removed);
}

int GetNumMoves(const Position& p) {
  if (p.SetupCount != 0) {
    int count = 0;
    const BoardTables& t = TablesOf(p);
    const Cell* cells = FlatCells(p);
    for (int k = 0; k < t.NumSpaces; ++k) count += cells[t.Spaces[k]].Owner == EMPTY ? 1 : 0;
    return count;
  }
  return VisitStackMoves(p, [](const Move&) { return 0; });
}

int GetPossibleMoves(const Position& p, Move* moves) {
  int count = 0;
  VisitStackMoves(p, [&](const Move& m) {
    // Type is left as the caller had it.
    if (count < MAX_MOVES) {
      moves[count].X = m.X;
      moves[count].Y = m.Y;
      moves[count].Dir = m.Dir;
    }
    ++count;
    return 0;
  });
  if (count > MAX_MOVES)
    ErrorExit(
        "GetPossibleMoves: Maximum number of moves exeeded (MoveCount=%i)! Memory may be "
        "corrupted!\n",
        count);
  return count;
}
