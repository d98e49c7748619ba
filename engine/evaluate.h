#pragma once

#include <cstdint>

#include "engine/weights.h"
#include "rules/board_tables.h"
#include "rules/movegen.h"
#include "rules/position.h"

// Calls of EvaluatePosition since the last reset to 0; its users reset it
// before a search and read it afterwards. Nothing else raises it.
extern int EvalCount;

// An exact Value is the stone difference times this, so that it stands
// above every weighted sum.
constexpr int EXACT_VALUE_SCALE = 1000;

// Gives p a Value seen from the side to move and returns the new EndFlag:
// 1 when no free White or Black stack has a landing direction, and the
// Value is then exact, EXACT_VALUE_SCALE times the stone difference. Otherwise the
// Value is the weighted sum of the feature counts plus the random term.
// Draws exactly one random number on every call, exact or not, so that the
// sequence of draws does not depend on the kind of result. Meant for the
// movement phase; reads the board and ActivePlayer, writes only Value and
// EndFlag.
int EvaluatePosition(Position& p, const WeightSet& w);

// The feature counters of a board, White's count minus Black's, kept as
// 16-bit lanes so that a stack's whole share is added in one step. They
// come in two blocks, one per IsFree result f of the counted stacks; the
// lanes of a block are COUNTER_TOWERS + l, COUNTER_MOVES + l and
// COUNTER_SCORE + l for LifeFlag l, then COUNTER_MOVES_TO_LIFE and
// COUNTER_MOVES_TO_ENEMY. They depend on the board alone, not on the side
// to move.
typedef int16_t CounterLanes __attribute__((vector_size(16)));
constexpr int COUNTER_TOWERS = 0;
constexpr int COUNTER_MOVES = 2;
constexpr int COUNTER_SCORE = 4;
constexpr int COUNTER_MOVES_TO_LIFE = 6;
constexpr int COUNTER_MOVES_TO_ENEMY = 7;

struct EvalSums {
  CounterLanes Counters[2];
  int FreeMovers;  // free White or Black stacks with a landing direction
  // No White or Black stack is higher. Exact when gathered; only an upper
  // bound on the children of a search, which raise it to their merged
  // stack but never lower it when the tallest stack moves, merges or is
  // removed with its group: finding the new maximum would need a pass over
  // the board, and a bound too high only makes the walks over the stacks
  // that land on a space look a little further, never miss one.
  int MaxHeight;
};

// The sums of the board of p, from scratch.
void GatherEvalSums(const Position& p, EvalSums& sums);
// EvaluatePosition for a p whose board has the given sums.
int EvaluateWithSums(Position& p, const EvalSums& sums, const WeightSet& w);

// What one White or Black stack adds to the sums: Lanes to block F, its
// IsFree result, and Mover to FreeMovers, 1 when it is free and has a
// landing direction.
struct StackTerm {
  CounterLanes Lanes;
  int F;
  int Mover;
};

// A stack near the source of a move, as it stands after the source has
// emptied: its term is that of the parent (which it keeps) less the landing
// on the source it lost, LostLanding (0 when it had none), counted in block
// F with Mover. Only a stack whose freedom changes needs its whole term to
// move it between the blocks.
//
// Where each changed term is filed, for a child of the move from source s
// onto target t that removes nothing: the stack on s goes, and the stacks
// that land on s (they lose that landing) and the enclosed neighbours of s
// (they become free) change alike whatever t is, so these are filed once
// per source, as near terms inside the sums of the source's leaving. The
// stack on t is counted anew for each child; when it is also a near stack,
// its term as filed is taken out, since its new term replaces it. The
// stacks that land on t keep their terms but for what they land on, so
// only the change of t's landing code is added, to the block their freedom
// in this child gives them: the near term's when they are near s.
struct NearTerm {
  CounterLanes LostLanding;
  int F;
  int Mover;
};

// The stacks near a source: at most MAX_STEP in each direction that land
// on it, and its six neighbours.
constexpr int MAX_NEAR_STACKS = 6 * MAX_STEP + 6;

// What the children of one parent share while they are evaluated. The
// search keeps one per depth, beside its buffers, so the nodes on the
// current path never overwrite each other's; BeginChildEvals binds it to a
// parent, which must stay unchanged, with its sums, until its last child is
// evaluated (the search makes a move on the parent's own position only
// after that). The children of one source differ only in their target, so
// what the source's leaving changes is worked out once for them all.
struct ChildEvalContext {
  const Position* Parent = nullptr;
  const EvalSums* Sums = nullptr;
  // The board tables, and the sums' MaxHeight clamped to MAX_STEP: the
  // highest row of HeightBits that a walk over the landers reads.
  const BoardTables* Tables = nullptr;
  int RayHeight = 0;
  // The parent's board as the evaluation reads it, by flat index, with an
  // empty entry at OFF_BOARD, so that a landing off the board needs no
  // test: what each cell offers as a landing (a stack, a life stone, a
  // White stack, a Black stack: bits 0 to 3), and the height of each White
  // or Black stack, 0 elsewhere. Small enough to copy from the parent's
  // context when the search descends.
  uint8_t LandBits[MAX_CELLS + 1];
  uint8_t MoverHeight[MAX_CELLS + 1];
  // Bit d of entry i: the neighbour of cell i in direction d holds a stack
  // (of any kind; off the board none), so a stack is free when its entry
  // is not 63.
  uint8_t NeighbourStacks[MAX_CELLS + 1];
  // The White and Black stacks by height, as bit sets over the spaces in
  // the form of the board tables' RingBits: row h for height h from 1 to
  // MAX_STEP; row 0 and the last row take the rest and are never read.
  // ANDed with a cell's rings they give the stacks that land there.
  alignas(16) uint64_t HeightBits[MAX_STEP + 2][2];
  // The White stacks and the Black stacks in the same form.
  uint64_t OwnerBits[2][2];
  // Terms of the parent's stacks, valid where TermStamp equals Stamp.
  uint32_t Stamp = 0;
  uint32_t TermStamp[MAX_CELLS] = {};
  StackTerm Terms[MAX_CELLS];
  // The source last worked out, or -1, the groups around it, and the
  // parent's sums with what its leaving changes.
  int Source = -1;
  SourceRuns Runs;
  EvalSums SourceSums;
  // The stacks near the source whose terms change; Near[NearIndex[i]] is
  // the entry of cell i when NearStamp[i] equals SourceStamp.
  uint32_t SourceStamp = 0;
  int NumNear = 0;
  NearTerm Near[MAX_NEAR_STACKS];
  uint32_t NearStamp[MAX_CELLS] = {};
  uint8_t NearIndex[MAX_CELLS];
  // The weighted sum of the first block of counters, that of the enclosed
  // stacks, which most children leave as it was: the lanes and weights it
  // was worked out for, PrefixWeights null when none.
  CounterLanes PrefixLanes;
  double PrefixValue = 0.0;
  const WeightSet* PrefixWeights = nullptr;
  // A source without a life stone removes the same groups whatever its
  // target, so they are taken away once for all its children:
  // GroupsGone 1 when the source's groups are worked out (RemovedSums
  // valid), 0 when not yet. RemovedSums are the source's sums with those
  // stacks gone, RemovedBits the board with the source and them emptied,
  // RemovedMark marks them where it equals GoneStamp. The stacks that
  // landed on them lose those landings: Loss[LossIndex[j]] for stack j
  // where LossMark[j] equals LossStamp.
  struct LandingLoss {
    CounterLanes Lanes;
    int Count;
    int Cell;
  };
  int GroupsGone = 0;
  EvalSums RemovedSums;
  uint8_t RemovedBits[MAX_CELLS + 1];
  uint32_t GoneStamp = 0;
  uint32_t RemovedMark[MAX_CELLS] = {};
  uint32_t LossStamp = 0;
  uint32_t LossMark[MAX_CELLS] = {};
  uint8_t LossIndex[MAX_CELLS];
  LandingLoss Loss[MAX_CELLS];
  // The stacks a move removes; for a child of a stack with a life stone
  // that removes any, the marks of the stacks recounted and its board in
  // the form of the parent's above.
  uint32_t RecountStamp = 0;
  uint32_t RecountMark[MAX_CELLS] = {};
  RemovedStacks Removed;
  uint8_t ChildBits[MAX_CELLS + 1];
  uint8_t ChildHeights[MAX_CELLS + 1];
};

// The stack moves of the side to move on the parent of ctx, read from its
// compact board, in the order of VisitStackMoves(parent, visit): calls
// visit(source, target, dir) with flat indices until it returns 1, and
// returns the number of moves visited.
template <typename Visit>
inline int VisitChildMoveCells(const ChildEvalContext& ctx, Visit visit) {
  const BoardTables& t = *ctx.Tables;
  const uint8_t* bits = ctx.LandBits;
  int count = 0;
  // The stacks of the side to move, in the order of Spaces.
  for (int w = 0; w < 2; ++w) {
    for (uint64_t own = ctx.OwnerBits[ctx.Parent->ActivePlayer][w]; own != 0; own &= own - 1) {
      const int i = t.Spaces[64 * w + __builtin_ctzll(own)];
      if (ctx.NeighbourStacks[i] == 63u) continue;
      const uint8_t* landing = LandingRow(t, i, ctx.MoverHeight[i]);
      for (int d = 0; d < 6; ++d) {
        if ((bits[landing[d]] & 1u) == 0) continue;
        ++count;
        if (visit(i, static_cast<int>(landing[d]), d) == 1) return count;
      }
    }
  }
  return count;
}

// Whether the move from source in direction dir is among those that
// VisitChildMoveCells visits: the same three tests, without the scan.
inline int IsChildMoveCell(const ChildEvalContext& ctx, int source, int dir) {
  const BoardTables& t = *ctx.Tables;
  const int k = t.SpaceIndex[source];
  if (k == SPACE_INDEX_NONE || dir < 0 || dir >= 6) return 0;
  if (((ctx.OwnerBits[ctx.Parent->ActivePlayer][k >> 6] >> (k & 63)) & 1u) == 0) return 0;
  if (ctx.NeighbourStacks[source] == 63u) return 0;
  return (ctx.LandBits[LandingRow(t, source, ctx.MoverHeight[source])[dir]] & 1u) != 0 ? 1 : 0;
}

// The same moves as VisitStackMoves(parent, visit) exactly, in the same
// order.
template <typename Visit>
inline int VisitChildMoves(const ChildEvalContext& ctx, Visit visit) {
  const BoardTables& t = *ctx.Tables;
  return VisitChildMoveCells(ctx, [&t, &visit](int source, int, int dir) {
    return visit(Move{NORMAL_MOVE, t.CellX[source], t.CellY[source], dir});
  });
}

// Calls visit(j) for each White or Black stack j of the parent of ctx that
// lands on cell c, but the one on space skip (-1 for none), by growing
// space index. Reads the stacks up to the sums' MaxHeight.
template <typename Visit>
inline void VisitLanders(const ChildEvalContext& ctx, const BoardTables& t, int c, int skip,
                         Visit visit) {
  const uint64_t(*ring)[2] = t.RingBits[c];
  uint64_t low = 0;
  uint64_t high = 0;
  // Two rows at a time, up to RayHeight or the cell's farthest ring,
  // whichever is lower. Each row meets only its own ring, so a row above
  // either adds no false lander (its ring is empty, or it holds no stack);
  // the last row, of the stacks above MAX_STEP, meets an empty ring.
  const int top = ctx.RayHeight < t.RingTop[c] ? ctx.RayHeight : t.RingTop[c];
  for (int h = 1; h <= top; h += 2) {
    low |= (ctx.HeightBits[h][0] & ring[h][0]) | (ctx.HeightBits[h + 1][0] & ring[h + 1][0]);
    high |= (ctx.HeightBits[h][1] & ring[h][1]) | (ctx.HeightBits[h + 1][1] & ring[h + 1][1]);
  }
  if (skip >= 0) {
    const int k = t.SpaceIndex[skip];
    const uint64_t bit = uint64_t{1} << (k & 63);
    low &= ~(k < 64 ? bit : 0);
    high &= ~(k < 64 ? 0 : bit);
  }
  for (; low != 0; low &= low - 1) visit(t.Spaces[__builtin_ctzll(low)]);
  for (; high != 0; high &= high - 1) visit(t.Spaces[64 + __builtin_ctzll(high)]);
}

void BeginChildEvals(ChildEvalContext& ctx, const Position& parent, const EvalSums& parentSums);
// The same for the child that DoMoveCountingRemovals(from's parent, m,
// child, &removed) made, whose sums EvaluateChild gave: the board is
// copied from the context of its parent instead of read anew.
void BeginChildEvalsAfterMove(ChildEvalContext& ctx, const ChildEvalContext& from, const Move& m,
                              const RemovedStacks& removed, const Position& child,
                              const EvalSums& childSums);
// The same for the child that DoPassMove(from's parent, child) made, whose
// board and sums are its parent's: a pass changes only the side to move.
void BeginChildEvalsAfterPass(ChildEvalContext& ctx, const ChildEvalContext& from,
                              const Position& child, const EvalSums& sums);
// Evaluates the child that DoMove(parent, m, child) makes from the parent
// of ctx, its sums from the parent's: writes the child's sums and its
// Value, seen from its side to move, and returns its EndFlag, exactly as
// EvaluatePosition on the child would. No child is made: only the stacks
// the move can change are looked at on the parent's board. The groups a
// stack without a life stone removes are taken away once for all its
// targets; a child of a stack with a life stone that removes any is
// recounted on a copy of the context's board. When removesNothing is not
// null, it receives 1 when the move removes nothing, else 0. w must not
// change while the context stays bound to its parent.
int EvaluateChild(ChildEvalContext& ctx, const Move& m, const WeightSet& w, EvalSums& childSums,
                  double& value, int* removesNothing = nullptr);

// Every child of the parent of ctx, in the order of VisitChildMoves, with
// EvaluateChild: entry i of each array receives the move, the child's sums,
// value and EndFlag, and 1 when the move removes nothing. The arrays need
// room for MAX_MOVES entries. Returns the number of moves.
int EvaluateChildren(ChildEvalContext& ctx, const WeightSet& w, Move* moves, EvalSums* sums,
                     double* values, int* endFlags, int* removesNothing);

// The children of the parent of ctx at the horizon of the search,
// evaluated with EvaluateChild in the order of VisitChildMoves until the
// first whose value, seen from the parent, reaches treshold. NumMoves
// counts the moves evaluated, Cut is 1 when one reached treshold, Best is
// the highest value above floor and below treshold (floor when none) and
// BestMove the first move that has it (all zero when none), AllExact 0
// when some child's value was not exact. Returns NumMoves.
struct HorizonResult {
  int NumMoves;
  int Cut;
  int AllExact;
  double Best;
  Move BestMove;
};
int EvaluateHorizon(ChildEvalContext& ctx, const WeightSet& w, double treshold, double floor,
                    HorizonResult& result);

// The checked build (TESSALY_CHECKED) runs this after every child that
// EvaluateChild evaluates, far too slowly for play: makes the child of
// parent by m with DoMove, gathers its sums from scratch and ends the
// program through ErrorExit unless childSums hold the same counters and
// free movers and a MaxHeight no lower than the child's tallest stack.
// Defined in engine/eval_check.cpp.
void CheckChildSums(const Position& parent, const Move& m, const EvalSums& childSums);
