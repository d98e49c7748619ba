#include "engine/evaluate.h"

#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/support.h"
#include "engine/progress.h"
#include "rules/board_tables.h"

int EvalCount = 0;

namespace {
// The landing bits of a context's board.
constexpr unsigned BIT_STACK = 1;
constexpr unsigned BIT_LIFE = 2;
constexpr unsigned BIT_WHITE = 4;
constexpr unsigned BIT_BLACK = 8;

// Each counter stays far inside 16 bits: six landing directions for each
// cell, and no more stones than spaces, whose heights the contexts keep in
// bytes.
static_assert(6 * MAX_CELLS < (1 << 15), "counters must fit 16-bit lanes");

// What the stacks of one kind offer in the counters of their block, by
// their landing bits: +1 for White, -1 for Black, 0 for anything else.
struct LaneTables {
  // The share of a landing onto a space, by the lander's bits and the
  // space's bits: a stack there, a life stone there, an enemy stack there.
  alignas(16) int16_t Landing[16][16][8];
  // The share of the stack itself, and of each of its stones.
  alignas(16) int16_t Tower[16][8];
  alignas(16) int16_t Stone[16][8];
};
constexpr LaneTables MakeLaneTables() {
  LaneTables t{};
  for (unsigned lander = 0; lander < 16; ++lander) {
    const int sign = (lander & BIT_WHITE) != 0 ? 1 : (lander & BIT_BLACK) != 0 ? -1 : 0;
    const int l = static_cast<int>(lander >> 1 & 1);
    const unsigned enemy = (lander & BIT_WHITE) != 0 ? BIT_BLACK : BIT_WHITE;
    t.Tower[lander][COUNTER_TOWERS + l] = static_cast<int16_t>(sign);
    t.Stone[lander][COUNTER_SCORE + l] = static_cast<int16_t>(sign);
    for (unsigned space = 0; space < 16; ++space) {
      int16_t* lanes = t.Landing[lander][space];
      lanes[COUNTER_MOVES + l] = static_cast<int16_t>(sign * static_cast<int>(space & BIT_STACK));
      lanes[COUNTER_MOVES_TO_LIFE] = static_cast<int16_t>(sign * static_cast<int>(space >> 1 & 1));
      lanes[COUNTER_MOVES_TO_ENEMY] = static_cast<int16_t>((space & enemy) != 0 ? sign : 0);
    }
  }
  return t;
}
constexpr LaneTables LANES = MakeLaneTables();

inline CounterLanes LoadLanes(const int16_t (&lanes)[8]) {
  CounterLanes v;
  std::memcpy(&v, lanes, sizeof v);
  return v;
}
inline CounterLanes LandingLanes(unsigned lander, unsigned space) {
  return LoadLanes(LANES.Landing[lander][space]);
}

// A stack's landing directions onto stacks, in whichever of the two Moves
// lanes its LifeFlag gives (the other is 0); its sign does not matter
// when only whether it has any is asked.
inline int HasLandings(const CounterLanes& lanes) {
  return (lanes[COUNTER_MOVES] | lanes[COUNTER_MOVES + 1]) != 0 ? 1 : 0;
}

inline uint8_t BitsOfCell(const Cell& c) {
  if (c.Owner == EMPTY) return 0;
  return static_cast<uint8_t>(BIT_STACK | (c.LifeFlag & 1) << 1 |
                              (c.Owner == WHITE ? BIT_WHITE : 0) |
                              (c.Owner == BLACK ? BIT_BLACK : 0));
}

// IsFree of stack i of a context's board: some neighbour holds no stack.
inline int FreeOnBits(const BoardTables& t, const uint8_t* bits, int i) {
  if (t.BorderFlag[i] != 0) return 1;
  const unsigned all = bits[i + FLAT_OFFSET[0]] & bits[i + FLAT_OFFSET[1]] &
                       bits[i + FLAT_OFFSET[2]] & bits[i + FLAT_OFFSET[3]] &
                       bits[i + FLAT_OFFSET[4]] & bits[i + FLAT_OFFSET[5]];
  return static_cast<int>(~all & BIT_STACK);
}

// The share of stack i, with landing bits lander and height h, in its
// block: its landings onto the six spaces of to, itself and its stones.
inline CounterLanes LanesOnBits(const uint8_t* bits, const uint8_t* to, unsigned lander, int h) {
  const CounterLanes landings =
      (LandingLanes(lander, bits[to[0]]) + LandingLanes(lander, bits[to[1]])) +
      (LandingLanes(lander, bits[to[2]]) + LandingLanes(lander, bits[to[3]])) +
      (LandingLanes(lander, bits[to[4]]) + LandingLanes(lander, bits[to[5]]));
  return landings + LoadLanes(LANES.Tower[lander]) +
         LoadLanes(LANES.Stone[lander]) * static_cast<int16_t>(h);
}
inline int IsMoverOwner(int owner) { return static_cast<unsigned>(owner) <= BLACK ? 1 : 0; }

inline void AddTerm(const StackTerm& term, EvalSums& sums) {
  sums.Counters[term.F] += term.Lanes;
  sums.FreeMovers += term.Mover;
}

inline void SubtractTerm(const StackTerm& term, EvalSums& sums) {
  sums.Counters[term.F] -= term.Lanes;
  sums.FreeMovers -= term.Mover;
}

// Beyond this many removed stacks, or one for every RECOUNT_SPACES spaces
// of the board, gathering the sums from scratch is cheaper than finding
// every stack they change (measured on the default and the largest board).
constexpr int MAX_RECOUNTED_REMOVALS = 12;
constexpr int RECOUNT_SPACES = 8;

// The term of stack i of a board in the form of a context's.
inline void TermOnBits(const BoardTables& t, const uint8_t* bits, const uint8_t* heights, int i,
                       StackTerm& term) {
  const int h = heights[i];
  term.Lanes = LanesOnBits(bits, LandingRow(t, i, h), bits[i], h);
  term.F = FreeOnBits(t, bits, i);
  term.Mover = term.F & HasLandings(term.Lanes);
}

// IsFree of a stack of the parent's board of a context.
inline int FreeOnParent(const ChildEvalContext& ctx, int i) {
  return ctx.NeighbourStacks[i] != 63u ? 1 : 0;
}

// Works out the term of stack i of the parent, for ParentTerm.
inline void FillParentTerm(ChildEvalContext& ctx, const BoardTables& t, int i) {
  ctx.TermStamp[i] = ctx.Stamp;
  StackTerm& term = ctx.Terms[i];
  const int h = ctx.MoverHeight[i];
  term.Lanes = LanesOnBits(ctx.LandBits, LandingRow(t, i, h), ctx.LandBits[i], h);
  term.F = FreeOnParent(ctx, i);
  term.Mover = term.F & HasLandings(term.Lanes);
}

// The term of a parent's stack, worked out on first use from the context's
// copy of the parent's board, so the terms stay valid for all its
// children; only the first use pays the call.
inline const StackTerm& ParentTerm(ChildEvalContext& ctx, const BoardTables& t, int i) {
  if (ctx.TermStamp[i] != ctx.Stamp) FillParentTerm(ctx, t, i);
  return ctx.Terms[i];
}

// Cell i of a context's board has lost its stack: its neighbours no longer
// see one there.
inline void ClearNeighbourStack(ChildEvalContext& ctx, const BoardTables& t, int i) {
  const uint8_t* around = t.NeighbourOrSelf[i];
  for (int d = 0; d < 6; ++d)
    if (around[d] != i)
      ctx.NeighbourStacks[around[d]] &= static_cast<uint8_t>(~(1u << (d + 3) % 6));
}

// The row of HeightBits that holds stacks of height h.
inline int HeightRow(int h) { return h <= MAX_STEP ? h : MAX_STEP + 1; }

// Moves space i of a context's board from HeightBits row of height
// before to that of height after.
inline void MoveHeightBit(ChildEvalContext& ctx, const BoardTables& t, int i, int before,
                          int after) {
  const int k = t.SpaceIndex[i];
  const uint64_t bit = uint64_t{1} << (k & 63);
  ctx.HeightBits[HeightRow(before)][k >> 6] &= ~bit;
  ctx.HeightBits[HeightRow(after)][k >> 6] |= bit;
}

// Sets the owner of space i of a context's board: WHITE, BLACK, or -1 for
// none of them.
inline void SetOwnerBit(ChildEvalContext& ctx, const BoardTables& t, int i, int owner) {
  const int k = t.SpaceIndex[i];
  const uint64_t bit = uint64_t{1} << (k & 63);
  ctx.OwnerBits[WHITE][k >> 6] &= ~bit;
  ctx.OwnerBits[BLACK][k >> 6] &= ~bit;
  if (owner == WHITE || owner == BLACK) ctx.OwnerBits[owner][k >> 6] |= bit;
}

// Space i of a context's board loses its White or Black stack.
inline void EmptyCell(ChildEvalContext& ctx, const BoardTables& t, int i) {
  MoveHeightBit(ctx, t, i, ctx.MoverHeight[i], 0);
  SetOwnerBit(ctx, t, i, -1);
  ctx.LandBits[i] = 0;
  ctx.MoverHeight[i] = 0;
  ClearNeighbourStack(ctx, t, i);
}

// The last step of both ways of making a context: it now stands for
// parent, with these sums, and nothing worked out for another parent is
// valid.
inline void BindToParent(ChildEvalContext& ctx, const BoardTables& t, const Position& parent,
                         const EvalSums& sums) {
  ctx.Parent = &parent;
  ctx.Sums = &sums;
  ctx.Tables = &t;
  ctx.RayHeight = Max(0, Min(sums.MaxHeight, MAX_STEP));
  ctx.Source = -1;
  ctx.PrefixWeights = nullptr;
  RaiseStamp(ctx.Stamp, ctx.TermStamp, sizeof ctx.TermStamp);
}

// GatherEvalSums on a board in the form of a context's.
void GatherOnBits(const BoardTables& t, const uint8_t* bits, const uint8_t* heights,
                  EvalSums& sums) {
  sums = EvalSums{};
  for (int k = 0; k < t.NumSpaces; ++k) {
    const int i = t.Spaces[k];
    if (heights[i] == 0) continue;
    StackTerm term;
    TermOnBits(t, bits, heights, i, term);
    AddTerm(term, sums);
    sums.MaxHeight = Max(sums.MaxHeight, heights[i]);
  }
}

// The landing directions of a term onto stacks.
inline int LandingCount(const StackTerm& term) {
  const int count = term.Lanes[COUNTER_MOVES] + term.Lanes[COUNTER_MOVES + 1];
  return count < 0 ? -count : count;
}

// Whether stack j of the parent, which lands on the source, has a landing
// direction besides: from its term when that is known, else from the
// spaces it lands on.
inline int HasOtherLanding(ChildEvalContext& ctx, const BoardTables& t, int j) {
  if (ctx.TermStamp[j] == ctx.Stamp) return LandingCount(ctx.Terms[j]) >= 2 ? 1 : 0;
  const uint8_t* bits = ctx.LandBits;
  const uint8_t* to = LandingRow(t, j, ctx.MoverHeight[j]);
  const unsigned count = (bits[to[0]] & BIT_STACK) + (bits[to[1]] & BIT_STACK) +
                         (bits[to[2]] & BIT_STACK) + (bits[to[3]] & BIT_STACK) +
                         (bits[to[4]] & BIT_STACK) + (bits[to[5]] & BIT_STACK);
  return count >= 2 ? 1 : 0;
}

// Works out what the leaving of the stack on source changes: the moving
// stack leaves, the stacks that land on the source lose that landing, and
// its neighbours that were enclosed become free. Also finds the groups
// around the source that DoMove will test.
void WorkOutSource(ChildEvalContext& ctx, const BoardTables& t, int source) {
  const uint8_t* bits = ctx.LandBits;
  const uint8_t* height = ctx.MoverHeight;
  ctx.Source = source;
  ctx.NumNear = 0;
  ctx.GroupsGone = 0;
  FindSourceRuns(t, *ctx.Parent, source, ctx.Runs, ctx.LandBits, ctx.NeighbourStacks);
  RaiseStamp(ctx.SourceStamp, ctx.NearStamp, sizeof ctx.NearStamp);
  EvalSums& sums = ctx.SourceSums;
  sums = *ctx.Sums;
  SubtractTerm(ParentTerm(ctx, t, source), sums);
  const unsigned sourceBits = bits[source];

  // A near stack is filed once, with the term it has in every child of
  // this source that leaves it alone: its landing on the source gone and
  // its freedom gained. A child that lands on it counts it anew instead.
  // Only a stack that becomes free needs its whole term: the others change
  // within their block.
  auto addNear = [&](int j, int landsOnSource, int neighbour) {
    NearTerm& near = ctx.Near[ctx.NumNear];
    near.LostLanding = landsOnSource == 1 ? LandingLanes(bits[j], sourceBits) : CounterLanes{};
    const int freeBefore = FreeOnParent(ctx, j);
    near.F = freeBefore | neighbour;
    int moverBefore;
    if (near.F == freeBefore) {
      // A stack that lands on the source has a landing direction; it keeps
      // one when it has another.
      moverBefore = freeBefore;
      near.Mover = freeBefore & HasOtherLanding(ctx, t, j);
      sums.Counters[near.F] -= near.LostLanding;
    } else {
      const StackTerm& before = ParentTerm(ctx, t, j);
      const CounterLanes after = before.Lanes - near.LostLanding;
      moverBefore = before.Mover;
      near.Mover = HasLandings(after);
      sums.Counters[freeBefore] -= before.Lanes;
      sums.Counters[near.F] += after;
    }
    sums.FreeMovers += near.Mover - moverBefore;
    ctx.NearStamp[j] = ctx.SourceStamp;
    ctx.NearIndex[j] = static_cast<uint8_t>(ctx.NumNear);
    ++ctx.NumNear;
  };

  // Step 1. The stacks that land on the source; those of height 1 are its
  // neighbours and free from now on.
  VisitLanders(ctx, t, source, -1, [&](int j) { addNear(j, 1, height[j] == 1 ? 1 : 0); });

  // Step 2. The other neighbours that were enclosed; the rest were free
  // and stay free.
  for (unsigned around = ctx.NeighbourStacks[source]; around != 0; around &= around - 1) {
    const int j = source + FLAT_OFFSET[__builtin_ctz(around)];
    if (height[j] <= 1) continue;
    if (FreeOnParent(ctx, j) == 0) addNear(j, 0, 1);
  }
}

// The IsFree result of stack j of the parent in a child of the source
// last worked out, before any removal.
inline int FreeInChild(ChildEvalContext& ctx, int j) {
  if (ctx.NearStamp[j] == ctx.SourceStamp) return ctx.Near[ctx.NearIndex[j]].F;
  return FreeOnParent(ctx, j);
}

// The term of stack j of the parent in a child of the source last worked
// out, before any removal and before the target changes: its near entry
// when it has one.
inline StackTerm TermInChild(ChildEvalContext& ctx, const BoardTables& t, int j) {
  const StackTerm& parent = ParentTerm(ctx, t, j);
  if (ctx.NearStamp[j] != ctx.SourceStamp) return parent;
  const NearTerm& near = ctx.Near[ctx.NearIndex[j]];
  return StackTerm{parent.Lanes - near.LostLanding, near.F, near.Mover};
}

// The groups that the leaving of a source without a life stone removes,
// the same whatever its target, taken away from the source's sums once.
// A group is a whole component of the stacks on the board the source
// leaves, so every neighbour of its stacks outside it is empty: no stack
// left behind changes its freedom, only the stacks that landed on the
// removed ones lose those landings.
void WorkOutGroupsGone(ChildEvalContext& ctx, const BoardTables& t, int source) {
  ctx.GroupsGone = 1;
  // The target and direction matter only for a stack with a life stone.
  FindRemovals(t, *ctx.Parent, ctx.Runs, 0, source, ctx.Removed);
  const uint8_t* removed = ctx.Removed.Cells;
  const int numRemoved = ctx.Removed.Count;
  RaiseStamp(ctx.GoneStamp, ctx.RemovedMark, sizeof ctx.RemovedMark);
  RaiseStamp(ctx.LossStamp, ctx.LossMark, sizeof ctx.LossMark);
  std::memcpy(ctx.RemovedBits, ctx.LandBits, sizeof ctx.RemovedBits);
  ctx.RemovedBits[source] = 0;
  EvalSums& sums = ctx.RemovedSums;
  sums = ctx.SourceSums;
  for (int k = 0; k < numRemoved; ++k) {
    const int r = removed[k];
    ctx.RemovedMark[r] = ctx.GoneStamp;
    ctx.RemovedBits[r] = 0;
    SubtractTerm(TermInChild(ctx, t, r), sums);
  }
  int numLoss = 0;
  for (int k = 0; k < numRemoved; ++k) {
    const int r = removed[k];
    const unsigned removedBits = ctx.LandBits[r];
    VisitLanders(ctx, t, r, source, [&](int j) {
      if (ctx.RemovedMark[j] == ctx.GoneStamp) return;
      const CounterLanes lanes = LandingLanes(ctx.LandBits[j], removedBits);
      if (ctx.LossMark[j] != ctx.LossStamp) {
        ctx.LossMark[j] = ctx.LossStamp;
        ctx.LossIndex[j] = static_cast<uint8_t>(numLoss);
        ctx.Loss[numLoss++] = {lanes, 1, j};
      } else {
        ChildEvalContext::LandingLoss& loss = ctx.Loss[ctx.LossIndex[j]];
        loss.Lanes += lanes;
        ++loss.Count;
      }
    });
  }
  // Each stack that lost landings, once; a free one whose every landing
  // went stops being a mover.
  for (int k = 0; k < numLoss; ++k) {
    const ChildEvalContext::LandingLoss& loss = ctx.Loss[k];
    const StackTerm term = TermInChild(ctx, t, loss.Cell);
    sums.Counters[term.F] -= loss.Lanes;
    if (term.Mover == 1 && LandingCount(term) == loss.Count) --sums.FreeMovers;
  }
}

// The sums of a child that removes nothing, from the parent's board alone.
// The move changes two cells: the source empties and the target takes the
// merged stack. So only these stacks count differently: the moving stack,
// the stacks that land on the source, the enclosed neighbours of the
// source (all worked out once per source), the stack landed on, and the
// stacks that land on the target, which see a new stack there.
//
// With groupsGone, the same for a child whose source's leaving removes
// groups, worked out by WorkOutGroupsGone, and whose target is not in one
// of them: it starts from the sums and board with them gone, the stack
// landed on had lost its landings on them, and the removed stacks that
// landed on the target are gone.
template <bool groupsGone>
[[gnu::always_inline]] inline void ChildSumsOfMove(ChildEvalContext& ctx, const BoardTables& t,
                                                   int source, int target, EvalSums& childSums) {
  const uint8_t* bits = ctx.LandBits;
  const uint8_t* heights = ctx.MoverHeight;
  const unsigned moverBits = bits[source];
  const unsigned landedBits = bits[target];
  const int moverHeight = heights[source];
  const int height = FlatCells(*ctx.Parent)[target].Height + moverHeight;
  const unsigned mergedBits = (moverBits & ~BIT_LIFE) | ((moverBits | landedBits) & BIT_LIFE);

  // Step 1. The parent's sums with the source's change, kept in
  // registers until the end.
  const EvalSums& base = groupsGone ? ctx.RemovedSums : ctx.SourceSums;
  CounterLanes counters[2] = {base.Counters[0], base.Counters[1]};
  int freeMovers = base.FreeMovers;
  auto add = [&](const StackTerm& term) {
    counters[term.F] += term.Lanes;
    freeMovers += term.Mover;
  };
  auto subtract = [&](const StackTerm& term) {
    counters[term.F] -= term.Lanes;
    freeMovers -= term.Mover;
  };

  // Step 2. The stack landed on is counted anew, not as a stack near the
  // source.
  int landedFree;
  if (heights[target] != 0) {
    const StackTerm& old = ParentTerm(ctx, t, target);
    if (ctx.NearStamp[target] == ctx.SourceStamp) {
      const NearTerm& near = ctx.Near[ctx.NearIndex[target]];
      counters[near.F] -= old.Lanes - near.LostLanding;
      freeMovers -= near.Mover;
    } else {
      subtract(old);
    }
    landedFree = old.F;
    if (groupsGone && ctx.LossMark[target] == ctx.LossStamp) {
      // The removed groups took that loss away already.
      const ChildEvalContext::LandingLoss& loss = ctx.Loss[ctx.LossIndex[target]];
      const StackTerm before = TermInChild(ctx, t, target);
      counters[before.F] += loss.Lanes;
      if (before.Mover == 1 && LandingCount(before) == loss.Count) ++freeMovers;
    }
  } else {
    landedFree = FreeOnParent(ctx, target);
  }

  // Step 3. The merged stack. Its landing spaces lie further from the
  // target than the source does, and the source lies on one line only, so
  // they read the parent's board unchanged but for the removed groups; it
  // is free when the parent's stack was, or when the source next to it has
  // emptied (no removed stack stood next to it).
  StackTerm merged;
  merged.Lanes = LanesOnBits(groupsGone ? ctx.RemovedBits : bits, LandingRow(t, target, height),
                             mergedBits, height);
  merged.F = moverHeight == 1 ? 1 : landedFree;
  merged.Mover = merged.F & HasLandings(merged.Lanes);
  add(merged);

  // Step 4. The stacks that land on the target keep their places, heights
  // and landing counts; only what they land on there changes, the same for
  // every stack of one colour whatever its LifeFlag. A stack that lands on
  // one of its own colour, bringing no new life stone, changes nothing for
  // them. The moving stack landed there too, and has gone; no stack but it
  // and the target changed its height.
  if (mergedBits != landedBits) {
    const CounterLanes change[2] = {LandingLanes(BIT_STACK | BIT_WHITE, mergedBits) -
                                        LandingLanes(BIT_STACK | BIT_WHITE, landedBits),
                                    LandingLanes(BIT_STACK | BIT_BLACK, mergedBits) -
                                        LandingLanes(BIT_STACK | BIT_BLACK, landedBits)};
    VisitLanders(ctx, t, target, source, [&](int j) {
      if (groupsGone && ctx.RemovedMark[j] == ctx.GoneStamp) return;
      counters[FreeInChild(ctx, j)] += change[(bits[j] & BIT_BLACK) != 0 ? 1 : 0];
    });
  }
  childSums.Counters[0] = counters[0];
  childSums.Counters[1] = counters[1];
  childSums.FreeMovers = freeMovers;
  childSums.MaxHeight = Max(ctx.SourceSums.MaxHeight, height);
}

// After removals more cells have changed: the source, the target and every
// removed stack. A stack counts differently only when it is one of them,
// when it lands on one of them, or when it is next to one that emptied, so
// exactly these stacks are taken away as they stood and added as they
// stand.
void ChildSumsWithRemovals(ChildEvalContext& ctx, const BoardTables& t, int source, int target,
                           const uint8_t* removed, int numRemoved, EvalSums& childSums) {
  // The child's board: the source empties, the target takes the merged
  // stack, which may itself be among the removed ones.
  uint8_t* bitsAfter = ctx.ChildBits;
  uint8_t* heightsAfter = ctx.ChildHeights;
  std::memcpy(bitsAfter, ctx.LandBits, sizeof ctx.ChildBits);
  std::memcpy(heightsAfter, ctx.MoverHeight, sizeof ctx.ChildHeights);
  const unsigned moverBits = ctx.LandBits[source];
  const int height = FlatCells(*ctx.Parent)[target].Height + ctx.MoverHeight[source];
  bitsAfter[target] = static_cast<uint8_t>((moverBits & ~BIT_LIFE) |
                                           ((moverBits | ctx.LandBits[target]) & BIT_LIFE));
  heightsAfter[target] = static_cast<uint8_t>(height);
  bitsAfter[source] = 0;
  heightsAfter[source] = 0;
  for (int k = 0; k < numRemoved; ++k) {
    bitsAfter[removed[k]] = 0;
    heightsAfter[removed[k]] = 0;
  }
  if (numRemoved > MAX_RECOUNTED_REMOVALS || (numRemoved + 2) * RECOUNT_SPACES > t.NumSpaces) {
    GatherOnBits(t, bitsAfter, heightsAfter, childSums);
    return;
  }
  // The source's leaving is in the source's sums already, with the near
  // stacks as they stand once it has gone; the target and the removed
  // stacks change the rest.
  const uint8_t* heights = ctx.MoverHeight;
  childSums = ctx.SourceSums;
  childSums.MaxHeight = Max(childSums.MaxHeight, height);
  RaiseStamp(ctx.RecountStamp, ctx.RecountMark, sizeof ctx.RecountMark);
  ctx.RecountMark[source] = ctx.RecountStamp;

  // Step 1. The changed cells, then the stacks that land on them or stand
  // next to one that emptied. Heights are those of the parent: a stack
  // that changed is one of the changed cells already.
  uint8_t recount[MAX_CELLS];
  int numRecount = 0;
  auto mark = [&](int j) {
    if (ctx.RecountMark[j] == ctx.RecountStamp) return;
    ctx.RecountMark[j] = ctx.RecountStamp;
    recount[numRecount++] = static_cast<uint8_t>(j);
  };
  uint8_t changed[MAX_RECOUNTED_REMOVALS + 1];
  int numChanged = 0;
  changed[numChanged++] = static_cast<uint8_t>(target);
  for (int k = 0; k < numRemoved; ++k)
    if (removed[k] != target) changed[numChanged++] = removed[k];
  for (int k = 0; k < numChanged; ++k) mark(changed[k]);
  for (int k = 0; k < numChanged; ++k) {
    const int c = changed[k];
    VisitLanders(ctx, t, c, -1, mark);
    if (bitsAfter[c] != 0) continue;
    // A neighbour outside the rectangle reads c, which is marked already.
    const uint8_t* around = t.NeighbourOrSelf[c];
    for (int d = 0; d < 6; ++d)
      if (heights[around[d]] != 0) mark(around[d]);
  }

  // Step 2. Each of them out as the source's sums hold it and in as it
  // stands.
  for (int k = 0; k < numRecount; ++k) {
    const int j = recount[k];
    if (heights[j] != 0) SubtractTerm(TermInChild(ctx, t, j), childSums);
    if (heightsAfter[j] != 0) {
      StackTerm term;
      TermOnBits(t, bitsAfter, heightsAfter, j, term);
      AddTerm(term, childSums);
    }
  }
}

inline int EvaluateSums(int activePlayer, const EvalSums& sums, const WeightSet& w, double& result,
                        ChildEvalContext* prefix = nullptr);
}  // namespace

void GatherEvalSums(const Position& p, EvalSums& sums) {
  const BoardTables& t = TablesOf(p);
  const Cell* cells = FlatCells(p);
  // The board in the form of a context's; off-board cells and the empty
  // entry OFF_BOARD hold nothing.
  uint8_t bits[MAX_CELLS + 1] = {};
  uint8_t heights[MAX_CELLS + 1] = {};
  for (int k = 0; k < t.NumSpaces; ++k) {
    const int i = t.Spaces[k];
    bits[i] = BitsOfCell(cells[i]);
    heights[i] = IsMoverOwner(cells[i].Owner) == 1 ? static_cast<uint8_t>(cells[i].Height) : 0;
  }
  GatherOnBits(t, bits, heights, sums);
}

void BeginChildEvals(ChildEvalContext& ctx, const Position& parent, const EvalSums& parentSums) {
  const BoardTables& t = TablesOf(parent);
  const Cell* cells = FlatCells(parent);
  // Cells outside the rectangle are never read from a position; inside it,
  // off-board cells hold no stack.
  for (int i = 0; i <= MAX_CELLS; ++i) {
    ctx.LandBits[i] = 0;
    ctx.MoverHeight[i] = 0;
  }
  std::memset(ctx.HeightBits, 0, sizeof ctx.HeightBits);
  std::memset(ctx.OwnerBits, 0, sizeof ctx.OwnerBits);
  for (int x = 0; x < t.NumColumns; ++x) {
    for (int y = 0; y < t.YDim && y < MAX_Y_DIM; ++y) {
      const int i = FlatIndex(x, y);
      ctx.LandBits[i] = BitsOfCell(cells[i]);
      ctx.MoverHeight[i] =
          IsMoverOwner(cells[i].Owner) == 1 ? static_cast<uint8_t>(cells[i].Height) : 0;
      if (ctx.MoverHeight[i] != 0) {
        MoveHeightBit(ctx, t, i, 0, ctx.MoverHeight[i]);
        SetOwnerBit(ctx, t, i, cells[i].Owner);
      }
    }
  }
  for (int i = 0; i <= MAX_CELLS; ++i) ctx.NeighbourStacks[i] = 0;
  for (int x = 0; x < t.NumColumns; ++x) {
    for (int y = 0; y < t.YDim && y < MAX_Y_DIM; ++y) {
      const int i = FlatIndex(x, y);
      const uint8_t* around = t.NeighbourOrSelf[i];
      unsigned mask = 0;
      for (int d = 0; d < 6; ++d)
        if (around[d] != i) mask |= (ctx.LandBits[around[d]] & BIT_STACK) << d;
      ctx.NeighbourStacks[i] = static_cast<uint8_t>(mask);
    }
  }
  BindToParent(ctx, t, parent, parentSums);
}

namespace {
// The board of a context as the evaluation reads it, which depends on the
// board alone.
inline void CopyContextBoard(ChildEvalContext& ctx, const ChildEvalContext& from) {
  std::memcpy(ctx.LandBits, from.LandBits, sizeof ctx.LandBits);
  std::memcpy(ctx.MoverHeight, from.MoverHeight, sizeof ctx.MoverHeight);
  std::memcpy(ctx.NeighbourStacks, from.NeighbourStacks, sizeof ctx.NeighbourStacks);
  std::memcpy(ctx.HeightBits, from.HeightBits, sizeof ctx.HeightBits);
  std::memcpy(ctx.OwnerBits, from.OwnerBits, sizeof ctx.OwnerBits);
}
}  // namespace

void BeginChildEvalsAfterMove(ChildEvalContext& ctx, const ChildEvalContext& from, const Move& m,
                              const RemovedStacks& removed, const Position& child,
                              const EvalSums& childSums) {
  CopyContextBoard(ctx, from);
  const BoardTables& t = *from.Tables;
  const int source = FlatIndex(m.X, m.Y);
  const int target = source + from.MoverHeight[source] * FLAT_OFFSET[m.Dir];
  EmptyCell(ctx, t, source);
  const Cell& merged = FlatCells(child)[target];
  MoveHeightBit(ctx, t, target, ctx.MoverHeight[target], merged.Height);
  SetOwnerBit(ctx, t, target, merged.Owner);
  ctx.LandBits[target] = BitsOfCell(merged);
  ctx.MoverHeight[target] = static_cast<uint8_t>(merged.Height);
  // The merged stack may be among the removed ones.
  for (int k = 0; k < removed.Count; ++k) {
    EmptyCell(ctx, t, removed.Cells[k]);
  }
  BindToParent(ctx, t, child, childSums);
}

void BeginChildEvalsAfterPass(ChildEvalContext& ctx, const ChildEvalContext& from,
                              const Position& child, const EvalSums& sums) {
  CopyContextBoard(ctx, from);
  BindToParent(ctx, *from.Tables, child, sums);
}

namespace {
// EvaluateChild for the move from source onto target in direction dir.
[[gnu::always_inline]] inline int EvaluateChildAt(ChildEvalContext& ctx, int source, int target,
                                                  int dir, const WeightSet& w, EvalSums& childSums,
                                                  double& value, int* removesNothing) {
  const BoardTables& t = *ctx.Tables;
  const Position& parent = *ctx.Parent;
  if (source != ctx.Source) WorkOutSource(ctx, t, source);
  // Most sources carry no life stone and keep every group whatever their
  // target.
  SourceRuns& runs = ctx.Runs;
  if (runs.Life == 0) {
    if (runs.Count <= 1 || runs.RemovesNothing == 1) {
      if (removesNothing != nullptr) *removesNothing = 1;
      ChildSumsOfMove<false>(ctx, t, source, target, childSums);
    } else {
      // Without a life stone the same groups go whatever the target; a
      // target among them goes with them, merged stack and all.
      if (removesNothing != nullptr) *removesNothing = 0;
      if (ctx.GroupsGone == 0) WorkOutGroupsGone(ctx, t, source);
      if (ctx.RemovedMark[target] == ctx.GoneStamp) {
        childSums = ctx.RemovedSums;
        childSums.MaxHeight = Max(ctx.SourceSums.MaxHeight,
                                  ctx.MoverHeight[source] + FlatCells(parent)[target].Height);
      } else {
        ChildSumsOfMove<true>(ctx, t, source, target, childSums);
      }
    }
  } else {
    const int removals = FindRemovals(t, parent, runs, dir, target, ctx.Removed);
    if (removesNothing != nullptr) *removesNothing = removals == 0 ? 1 : 0;
    if (removals == 0)
      ChildSumsOfMove<false>(ctx, t, source, target, childSums);
    else
      ChildSumsWithRemovals(ctx, t, source, target, ctx.Removed.Cells, ctx.Removed.Count,
                            childSums);
  }
#if TESSALY_CHECKED
  CheckChildSums(parent, Move{NORMAL_MOVE, t.CellX[source], t.CellY[source], dir}, childSums);
#endif
  return EvaluateSums(1 - parent.ActivePlayer, childSums, w, value, &ctx);
}
}  // namespace

int EvaluateChild(ChildEvalContext& ctx, const Move& m, const WeightSet& w, EvalSums& childSums,
                  double& value, int* removesNothing) {
  const int source = FlatIndex(m.X, m.Y);
  const int target = source + ctx.MoverHeight[source] * FLAT_OFFSET[m.Dir];
  return EvaluateChildAt(ctx, source, target, m.Dir, w, childSums, value, removesNothing);
}

int EvaluateChildren(ChildEvalContext& ctx, const WeightSet& w, Move* moves, EvalSums* sums,
                     double* values, int* endFlags, int* removesNothing) {
  const BoardTables& t = *ctx.Tables;
  int n = 0;
  VisitChildMoveCells(ctx, [&](int source, int target, int dir) {
    moves[n] = Move{NORMAL_MOVE, t.CellX[source], t.CellY[source], dir};
    endFlags[n] =
        EvaluateChildAt(ctx, source, target, dir, w, sums[n], values[n], &removesNothing[n]);
    ++n;
    return 0;
  });
  return n;
}

int EvaluateHorizon(ChildEvalContext& ctx, const WeightSet& w, double treshold, double floor,
                    HorizonResult& result) {
  EvalSums sums;
  result.Cut = 0;
  result.AllExact = 1;
  result.Best = floor;
  int bestSource = -1;
  int bestDir = 0;
  const int count = VisitChildMoveCells(ctx, [&](int source, int target, int dir) {
    double value;
    if (EvaluateChildAt(ctx, source, target, dir, w, sums, value, nullptr) == 0)
      result.AllExact = 0;
    const double v = -value;
    if (v >= treshold) {
      result.Cut = 1;
      return 1;
    }
    if (v > result.Best) {
      result.Best = v;
      bestSource = source;
      bestDir = dir;
    }
    return 0;
  });
  result.NumMoves = count;
  const BoardTables& t = *ctx.Tables;
  result.BestMove = bestSource >= 0
                        ? Move{NORMAL_MOVE, t.CellX[bestSource], t.CellY[bestSource], bestDir}
                        : Move{};
  return count;
}

int EvaluatePosition(Position& p, const WeightSet& w) {
  EvalSums sums;
  GatherEvalSums(p, sums);
  return EvaluateWithSums(p, sums, w);
}

int EvaluateWithSums(Position& p, const EvalSums& sums, const WeightSet& w) {
  double value;
  const int endFlag = EvaluateSums(p.ActivePlayer, sums, w, value);
  p.Value = value;
  p.EndFlag = endFlag;
  return endFlag;
}

namespace {
// The value of a board with the given sums for activePlayer to move, and
// its EndFlag; counts one evaluation.
#if defined(__SSE2__)
inline double Low(__m128d x) { return _mm_cvtsd_f64(x); }
inline double High(__m128d x) { return _mm_cvtsd_f64(_mm_unpackhi_pd(x, x)); }

// value plus the weighted sum of block f of the counters, term by term in
// the order of the scalar form below: the lanes widened to 32 bits,
// converted in pairs and multiplied by the weights of the pair. Each
// product is rounded before it is added, as there. The products stay in
// registers: GCC 12 vectorises the same sum read back from an array out of
// order.
inline double AddBlockSum(double value, const CounterLanes& counters, const WeightSet& w, int f) {
  const __m128i lanes = reinterpret_cast<const __m128i&>(counters);
  // Towers and Moves in low, Score, MovesToLife and MovesToEnemy in high.
  const __m128i low = _mm_srai_epi32(_mm_unpacklo_epi16(lanes, lanes), 16);
  const __m128i high = _mm_srai_epi32(_mm_unpackhi_epi16(lanes, lanes), 16);
  const __m128d towers = _mm_mul_pd(_mm_cvtepi32_pd(low), _mm_loadu_pd(w.Towers[f]));
  const __m128d moves =
      _mm_mul_pd(_mm_cvtepi32_pd(_mm_unpackhi_epi64(low, low)), _mm_loadu_pd(w.Moves[f]));
  const __m128d score = _mm_mul_pd(_mm_cvtepi32_pd(high), _mm_loadu_pd(w.Score[f]));
  const __m128d toLifeAndEnemy = _mm_mul_pd(_mm_cvtepi32_pd(_mm_unpackhi_epi64(high, high)),
                                            _mm_set_pd(w.MovesToEnemy[f], w.MovesToLife[f]));
  value += Low(towers);
  value += Low(moves);
  value += Low(score);
  value += High(towers);
  value += High(moves);
  value += High(score);
  value += Low(toLifeAndEnemy);
  value += High(toLifeAndEnemy);
  return value;
}

inline int SameLanes(const CounterLanes& a, const CounterLanes& b) {
  const __m128i equal =
      _mm_cmpeq_epi16(reinterpret_cast<const __m128i&>(a), reinterpret_cast<const __m128i&>(b));
  return _mm_movemask_epi8(equal) == 0xffff ? 1 : 0;
}
#else
// The scalar form: every counter is White's count minus Black's, named for
// the weight it goes with, summed in a fixed order so that every build
// rounds alike.
inline double AddBlockSum(double value, const CounterLanes& c, const WeightSet& w, int f) {
  for (int l = 0; l < 2; ++l) {
    value += static_cast<double>(c[COUNTER_TOWERS + l]) * w.Towers[f][l];
    value += static_cast<double>(c[COUNTER_MOVES + l]) * w.Moves[f][l];
    value += static_cast<double>(c[COUNTER_SCORE + l]) * w.Score[f][l];
  }
  value += static_cast<double>(c[COUNTER_MOVES_TO_LIFE]) * w.MovesToLife[f];
  value += static_cast<double>(c[COUNTER_MOVES_TO_ENEMY]) * w.MovesToEnemy[f];
  return value;
}

inline int SameLanes(const CounterLanes& a, const CounterLanes& b) {
  return std::memcmp(&a, &b, sizeof a) == 0 ? 1 : 0;
}
#endif

// The weighted sum of the first block, from the prefix cache of a context
// when it holds this block for these weights.
inline double FirstBlockSum(const CounterLanes& counters, const WeightSet& w,
                            ChildEvalContext* prefix) {
  if (prefix == nullptr) return AddBlockSum(0.0, counters, w, 0);
  if (prefix->PrefixWeights != &w || SameLanes(prefix->PrefixLanes, counters) == 0) {
    prefix->PrefixValue = AddBlockSum(0.0, counters, w, 0);
    prefix->PrefixLanes = counters;
    prefix->PrefixWeights = &w;
  }
  return prefix->PrefixValue;
}

[[gnu::always_inline]] inline int EvaluateSums(int activePlayer, const EvalSums& sums,
                                               const WeightSet& w, double& result,
                                               ChildEvalContext* prefix) {
  // Step 3 comes first: one draw on every call, used or not, made before
  // the counters are read so that none of them waits across the call.
  const double r = RandomReal();
  const int endFlag = sums.FreeMovers == 0 ? 1 : 0;
  double value = 0.0;
  if (endFlag == 0) {
    value = AddBlockSum(FirstBlockSum(sums.Counters[0], w, prefix), sums.Counters[1], w, 1);
    value += w.Random * r;
  } else {
    for (int f = 0; f < 2; ++f)
      for (int l = 0; l < 2; ++l)
        value += static_cast<double>(EXACT_VALUE_SCALE * sums.Counters[f][COUNTER_SCORE + l]);
  }

  // Step 5. Seen from the side to move.
  if (activePlayer == BLACK) value = -value;
  result = value;

  // Step 6. Wraps instead of overflowing in the endless tuning mode, which
  // never resets the count.
  EvalCount = static_cast<int>(static_cast<unsigned>(EvalCount) + 1u);
  // A long analysis or match shows its progress; a mask keeps the test cheap.
  if ((EvalCount & (PROGRESS_TICK_POSITIONS - 1)) == 0) ProgressTick();
  return endFlag;
}
}  // namespace
