#pragma once

#include <cstring>

#include "rules/board_tables.h"
#include "rules/position.h"

// Places one stone on (m.X, m.Y): a life stone while SetupCount > 1, else a
// stone of the placing side. The movement phase always begins with White.
void DoSetupMove(const Position& prev, const Move& m, Position& next);
// Moves the stack on (m.X, m.Y) in m.Dir onto the stack Height spaces away
// and removes every group cut off from the life stones. Does not validate.
void DoMove(const Position& prev, const Move& m, Position& next);
// The side to move, which has no stack move, passes: the same board with the
// other side to move, the value seen from that side.
inline void DoPassMove(const Position& prev, Position& next) {
  next = prev;
  next.ActivePlayer = 1 - prev.ActivePlayer;
  next.Value = -prev.Value;
}
// What a move made on a position itself changed, so that it can be taken
// back: the source and the target as they were, and the fields a search
// changes in a child.
struct MoveUndo {
  Cell Source;
  Cell Target;
  int32_t ActivePlayer;
  double Value;
  int32_t EndFlag;
};
// DoMove on p itself, for a move that FindRemovals has found to remove
// nothing: only the source and the target change, and no group is
// tested. TakeBackMove undoes it exactly.
void MakeMoveThatRemovesNothing(Position& p, const Move& m, MoveUndo& undo);
void TakeBackMove(Position& p, const Move& m, const MoveUndo& undo);
// The stacks a move removed, by flat index (see rules/board_tables.h); each
// space at most once.
struct RemovedStacks {
  int Count;
  uint8_t Cells[MAX_CELLS];
};
// DoMove that returns the number of removals it made, each a group or a
// candidate space already emptied by an earlier one; 0 when next differs
// from prev only on the source and the target. Lists the removed stacks in
// removed when that is not null.
int DoMoveCountingRemovals(const Position& prev, const Move& m, Position& next,
                           RemovedStacks* removed = nullptr);
// Dead groups are copied in blocks of this many cells, which may read past
// the end of a group but stay inside the arrays.
constexpr int COPY_BLOCK = 16;
// The groups around a stack that is about to move, as DoMove sees them
// once the source has emptied: one candidate per run of occupied
// neighbours, in the order DoMove tests them. Filled by FindSourceRuns
// for the board before the move; for a stack without a life stone and
// with at most one run only Life, Count, Cand and RemovesNothing, as nothing
// else is read then.
struct SourceRuns {
  int Source;  // flat index
  int Height;
  int Life;   // LifeFlag of the moving stack
  int Count;  // candidates, 0 to 3
  int Cand[3];
  // Without a life stone the board left around the source is the same
  // whatever the target: 1 when no move of this stack removes anything.
  int RemovesNothing;
  // The groups of the candidates on the board the source leaves, before
  // any removal, worked out once for all targets (GroupsKnown 1; for a
  // stack with a life stone on first need). The walk from candidate k
  // marks the cells it reaches with CellStamp Stamp + k; one that finds no
  // life lists its dead group in GroupCells. For a stack with a life
  // stone: whether each candidate's group holds a life stone (Alive), and
  // for one that does not, which dead group it is (Group); dead group k is
  // GroupCells[GroupBegin[k]] to GroupCells[GroupEnd[k] - 1]. A move with a
  // life stone keeps a dead group alive when its target is in it. For a
  // stack without one, whose removals do not depend on the target: the
  // candidates DoMove finds dead, and its removals, GroupCells[0] to
  // GroupCells[NumListed - 1].
  int GroupsKnown;
  int Alive[3];
  int Group[3];
  int GroupBegin[3];
  int GroupEnd[3];
  int NumDead;
  int NumListed;
  uint8_t GroupCells[MAX_CELLS + COPY_BLOCK - 1];
  uint32_t Stamp = 0;
  uint32_t CellStamp[MAX_CELLS] = {};
  // The board of prev in one byte per flat index (bit 0 a stack, bit 1 a
  // life stone, 0 off the board), when the caller keeps one: the walks
  // then read it instead of the cells.
  const uint8_t* Bits = nullptr;
  // The neighbour masks of that board, in the form FindSourceRuns takes,
  // when the caller keeps them too.
  const uint8_t* Neighbours = nullptr;
};
// The runs around a cell from the mask of its neighbours that hold a
// stack, bit d for direction d: how many, and the index offsets of their
// candidates, in clockwise order from direction 1. A run starts in
// direction d when that neighbour holds a stack and the one in direction
// d - 1 (5 for 0) does not; six neighbours make at most three runs.
// Unused entries hold the offset of direction 0.
struct MaskRuns {
  uint8_t Count;
  int8_t Offset[3];
};
struct MaskRunsTable {
  MaskRuns Of[64];
};
constexpr MaskRunsTable MakeMaskRuns() {
  MaskRunsTable t{};
  for (unsigned mask = 0; mask < 64; ++mask) {
    for (int i = 0; i < 3; ++i) t.Of[mask].Offset[i] = static_cast<int8_t>(FLAT_OFFSET[0]);
    int n = 0;
    for (int k = 1; k <= 6; ++k) {
      const int d = k % 6;
      if ((mask >> d & 1u) != 0 && (mask >> (k - 1) & 1u) == 0 && n < 3)
        t.Of[mask].Offset[n++] = static_cast<int8_t>(FLAT_OFFSET[d]);
    }
    t.Of[mask].Count = static_cast<uint8_t>(n);
  }
  return t;
}
inline constexpr MaskRunsTable MASK_RUNS = MakeMaskRuns();

// FindSourceRuns beyond its common case.
void FindSourceRunsInFull(const BoardTables& t, const Position& prev, int source, SourceRuns& runs,
                          const uint8_t* bits, const uint8_t* neighbours);

// bits, when not null, must be the board of prev in the form of
// SourceRuns::Bits; it is read here and by FindRemovals on these runs.
// neighbours, when not null, gives for each cell the mask of its
// neighbours that hold a stack (bit d for direction d, none off the
// board). Most sources have a single run and no life stone; with the
// neighbour masks they are settled here at once, and FindRemovals reads
// nothing else of them. t must be the tables of prev's board.
inline void FindSourceRuns(const BoardTables& t, const Position& prev, int source, SourceRuns& runs,
                           const uint8_t* bits = nullptr, const uint8_t* neighbours = nullptr) {
  if (neighbours != nullptr) {
    const MaskRuns& around = MASK_RUNS.Of[neighbours[source]];
    if (around.Count <= 1 && FlatCells(prev)[source].LifeFlag == 0) {
      runs.Life = 0;
      runs.Count = around.Count;
      runs.Cand[0] = source + around.Offset[0];
      runs.RemovesNothing = 1;
      return;
    }
  }
  FindSourceRunsInFull(t, prev, source, runs, bits, neighbours);
}
// The same on the tables of prev's board.
inline void FindSourceRuns(const Position& prev, int source, SourceRuns& runs,
                           const uint8_t* bits = nullptr, const uint8_t* neighbours = nullptr) {
  FindSourceRuns(TablesOf(prev), prev, source, runs, bits, neighbours);
}

// Copies count cells, in blocks as long as a block stays inside the
// MAX_CELLS entries of to; from must have COPY_BLOCK - 1 entries to spare.
inline void CopyCells(uint8_t* to, const uint8_t* from, int count) {
  int i = 0;
  for (; i < count && i + COPY_BLOCK <= MAX_CELLS; i += COPY_BLOCK)
    std::memcpy(to + i, from + i, COPY_BLOCK);
  for (; i < count; ++i) to[i] = from[i];
}

// The removals of a stack without a life stone, known once per source.
inline int CopyRemovals(const SourceRuns& runs, RemovedStacks& removed) {
  CopyCells(removed.Cells, runs.GroupCells, runs.NumListed);
  removed.Count = runs.NumListed;
  return runs.NumDead;
}

// FindRemovals beyond its common case.
int FindRemovalsInFull(const BoardTables& t, const Position& prev, SourceRuns& runs, int dir,
                       int target, RemovedStacks& removed);

// The stacks DoMove(prev, m, next) removes, found on prev without making
// next, into removed (each space once, in no particular order); returns the
// number of removals DoMoveCountingRemovals counts, 0 when nothing goes.
// A stack without a life stone and with more than one run has them worked
// out once, when its runs were found. t must be the tables of prev's board.
inline int FindRemovals(const BoardTables& t, const Position& prev, SourceRuns& runs, int dir,
                        int target, RemovedStacks& removed) {
  if (runs.Life == 0 && runs.Count > 1 && runs.RemovesNothing == 0 && runs.GroupsKnown == 1)
    return CopyRemovals(runs, removed);
  return FindRemovalsInFull(t, prev, runs, dir, target, removed);
}
// The same on the tables of prev's board.
inline int FindRemovals(const Position& prev, SourceRuns& runs, int dir, int target,
                        RemovedStacks& removed) {
  return FindRemovals(TablesOf(prev), prev, runs, dir, target, removed);
}

// During setup the empty spaces, afterwards the stack moves of the side to
// move; 0 after setup means that side must pass.
int GetNumMoves(const Position& p);
// Lists the stack moves of the side to move, rows from the top, columns from
// the left, directions 0 to 5. moves needs room for MAX_MOVES entries.
int GetPossibleMoves(const Position& p, Move* moves);

// Calls visit(move) for the stack moves of the side to move in the order
// of GetPossibleMoves, with Type NORMAL_MOVE, until visit returns 1; the
// moves after that one are not generated. Returns the number of moves
// visited. A free stack of that side moves in direction d when the space
// Height steps away holds a stack.
template <typename Visit>
inline int VisitStackMoves(const Position& p, Visit visit) {
  const BoardTables& t = TablesOf(p);
  const Cell* cells = FlatCells(p);
  const int active = p.ActivePlayer;
  const int numSpaces = t.NumSpaces;
  int count = 0;
  for (int k = 0; k < numSpaces; ++k) {
    const int i = t.Spaces[k];
    const Cell& cell = cells[i];
    if (cell.Owner != active || StackIsFree(t, cells, i) == 0) continue;
    const uint8_t* landing = LandingRow(t, i, cell.Height);
    for (int d = 0; d < 6; ++d) {
      if (landing[d] == OFF_BOARD || cells[landing[d]].Owner == EMPTY) continue;
      ++count;
      if (visit(Move{NORMAL_MOVE, t.CellX[i], t.CellY[i], d}) == 1) return count;
    }
  }
  return count;
}
