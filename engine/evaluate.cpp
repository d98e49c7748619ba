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
// What a space offers as a landing, as four 16-bit fields: a stack, a life
// stone, a white stack, a black stack. Summed over the six directions of a
// stack, and then over every stack of a group, no field carries: each
// counts at most six directions for each of the MAX_CELLS cells.
constexpr int LAND_STACK = 0;
constexpr int LAND_LIFE = 16;
constexpr int LAND_WHITE = 32;
constexpr int LAND_BLACK = 48;
static_assert(6 * MAX_CELLS < (1 << 16), "landing fields must not carry");

inline int LandField(uint64_t sum, int field) { return static_cast<int>(sum >> field & 0xffffu); }

constexpr uint64_t StackCode(int owner, int life) {
  return uint64_t{1} << LAND_STACK | uint64_t(life) << LAND_LIFE |
         uint64_t(owner == WHITE ? 1 : 0) << LAND_WHITE |
         uint64_t(owner == BLACK ? 1 : 0) << LAND_BLACK;
}

// The landing code of an occupied space by [Owner][LifeFlag].
constexpr uint64_t LAND_CODE[4][2] = {{StackCode(WHITE, 0), StackCode(WHITE, 1)},
                                      {StackCode(BLACK, 0), StackCode(BLACK, 1)},
                                      {StackCode(LIFE, 0), StackCode(LIFE, 1)},
                                      {0, 0}};

// Stacks and stones of a group, packed: the count in the low half, the
// stones in the high half.
constexpr int GROUP_STONES = 32;

inline uint64_t LandCode(const Cell& c) { return LAND_CODE[c.Owner & 3][c.LifeFlag & 1]; }

// The landing bits of a context's board, and the landing code each stands
// for.
constexpr unsigned BIT_STACK = 1;
constexpr unsigned BIT_LIFE = 2;
constexpr unsigned BIT_WHITE = 4;
constexpr unsigned BIT_BLACK = 8;
struct LandOfBitsTable {
  uint64_t Of[16];
};
constexpr LandOfBitsTable MakeLandOfBits() {
  LandOfBitsTable t{};
  for (unsigned b = 0; b < 16; ++b)
    t.Of[b] = uint64_t(b & BIT_STACK) << LAND_STACK | uint64_t(b >> 1 & 1) << LAND_LIFE |
              uint64_t(b >> 2 & 1) << LAND_WHITE | uint64_t(b >> 3 & 1) << LAND_BLACK;
  return t;
}
constexpr LandOfBitsTable LAND_OF_BITS = MakeLandOfBits();

inline uint8_t BitsOfCell(const Cell& c) {
  if (c.Owner == EMPTY) return 0;
  return static_cast<uint8_t>(BIT_STACK | (c.LifeFlag & 1) << 1 |
                              (c.Owner == WHITE ? BIT_WHITE : 0) |
                              (c.Owner == BLACK ? BIT_BLACK : 0));
}
inline int OwnerOfBits(unsigned bits) { return (bits & BIT_BLACK) != 0 ? BLACK : WHITE; }
inline int LifeOfBits(unsigned bits) { return static_cast<int>(bits >> 1 & 1); }

// IsFree of stack i of a context's board: some neighbour holds no stack.
inline int FreeOnBits(const BoardTables& t, const uint8_t* bits, int i) {
  if (t.BorderFlag[i] != 0) return 1;
  const unsigned all = bits[i + FLAT_OFFSET[0]] & bits[i + FLAT_OFFSET[1]] &
                       bits[i + FLAT_OFFSET[2]] & bits[i + FLAT_OFFSET[3]] &
                       bits[i + FLAT_OFFSET[4]] & bits[i + FLAT_OFFSET[5]];
  return static_cast<int>(~all & BIT_STACK);
}

inline uint64_t LandingsOnBits(const uint8_t* bits, const uint8_t* to) {
  return LAND_OF_BITS.Of[bits[to[0]]] + LAND_OF_BITS.Of[bits[to[1]]] +
         LAND_OF_BITS.Of[bits[to[2]]] + LAND_OF_BITS.Of[bits[to[3]]] +
         LAND_OF_BITS.Of[bits[to[4]]] + LAND_OF_BITS.Of[bits[to[5]]];
}
inline int IsMoverOwner(int owner) { return static_cast<unsigned>(owner) <= BLACK ? 1 : 0; }
inline uint64_t StackAndStones(int h) {
  return 1 + (static_cast<uint64_t>(static_cast<uint32_t>(h)) << GROUP_STONES);
}

inline void AddTerm(const StackTerm& term, EvalSums& sums) {
  sums.Landings[term.Group] += term.Landings;
  sums.StacksAndStones[term.Group] += term.StacksAndStones;
  sums.FreeMovers += term.Mover;
}

inline void SubtractTerm(const StackTerm& term, EvalSums& sums) {
  sums.Landings[term.Group] -= term.Landings;
  sums.StacksAndStones[term.Group] -= term.StacksAndStones;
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
  term.Landings = LandingsOnBits(bits, LandingRow(t, i, h));
  term.StacksAndStones = StackAndStones(h);
  term.F = FreeOnBits(t, bits, i);
  term.Group = SumGroup(OwnerOfBits(bits[i]), term.F, LifeOfBits(bits[i]));
  term.Count = LandField(term.Landings, LAND_STACK);
  term.Mover = term.F == 1 && term.Count != 0 ? 1 : 0;
}

// IsFree of a stack of the parent's board of a context.
inline int FreeOnParent(const ChildEvalContext& ctx, int i) {
  return ctx.NeighbourStacks[i] != 63u ? 1 : 0;
}

// Works out the term of stack i of the parent, for ParentTerm.
inline void FillParentTerm(ChildEvalContext& ctx, const BoardTables& t, int i) {
  ctx.TermStamp[i] = ctx.Stamp;
  StackTerm& term = ctx.Terms[i];
  const uint8_t* bits = ctx.LandBits;
  const int h = ctx.MoverHeight[i];
  term.Landings = LandingsOnBits(bits, LandingRow(t, i, h));
  term.StacksAndStones = StackAndStones(h);
  term.F = FreeOnParent(ctx, i);
  term.Group = SumGroup(OwnerOfBits(bits[i]), term.F, LifeOfBits(bits[i]));
  term.Count = LandField(term.Landings, LAND_STACK);
  term.Mover = term.F == 1 && term.Count != 0 ? 1 : 0;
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

// Works out what the leaving of the stack on source changes: the moving
// stack leaves, the stacks that land on the source lose that landing, and
// its neighbours that were enclosed become free. Also finds the groups
// around the source that DoMove will test.
void WorkOutSource(ChildEvalContext& ctx, const BoardTables& t, int source) {
  const uint8_t* bits = ctx.LandBits;
  const uint8_t* height = ctx.MoverHeight;
  ctx.Source = source;
  ctx.NumNear = 0;
  FindSourceRuns(*ctx.Parent, source, ctx.Runs, ctx.LandBits, ctx.NeighbourStacks);
  RaiseStamp(ctx.SourceStamp, ctx.NearStamp, sizeof ctx.NearStamp);
  EvalSums& sums = ctx.SourceSums;
  sums = *ctx.Sums;
  SubtractTerm(ParentTerm(ctx, t, source), sums);
  const uint64_t sourceCode = LAND_OF_BITS.Of[bits[source]];

  // A near stack is filed once, with the term it has in every child of
  // this source that leaves it alone: its landing on the source gone and
  // its freedom gained. A child that lands on it counts it anew instead.
  auto addNear = [&](int j, int landsOnSource, int neighbour) {
    NearTerm& near = ctx.Near[ctx.NumNear];
    near.Before = ParentTerm(ctx, t, j);
    near.After = near.Before;
    if (landsOnSource == 1) {
      near.After.Landings -= sourceCode;
      --near.After.Count;
    }
    if (neighbour == 1) near.After.F = 1;
    near.After.Group = SumGroup(OwnerOfBits(bits[j]), near.After.F, LifeOfBits(bits[j]));
    near.After.Mover = near.After.F == 1 && near.After.Count != 0 ? 1 : 0;
    SubtractTerm(near.Before, sums);
    AddTerm(near.After, sums);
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
  if (ctx.NearStamp[j] == ctx.SourceStamp) return ctx.Near[ctx.NearIndex[j]].After.F;
  return FreeOnParent(ctx, j);
}

// The sums of a child that removes nothing, from the parent's board alone.
// The move changes two cells: the source empties and the target takes the
// merged stack. So only these stacks count differently: the moving stack,
// the stacks that land on the source, the enclosed neighbours of the
// source (all worked out once per source), the stack landed on, and the
// stacks that land on the target, which see a new stack there.
void ChildSumsWithoutRemovals(ChildEvalContext& ctx, const BoardTables& t, int source, int target,
                              EvalSums& childSums) {
  const uint8_t* bits = ctx.LandBits;
  const uint8_t* heights = ctx.MoverHeight;
  const unsigned moverBits = bits[source];
  const unsigned landedBits = bits[target];
  const int moverHeight = heights[source];
  const int height = FlatCells(*ctx.Parent)[target].Height + moverHeight;
  const unsigned mergedBits = (moverBits & ~BIT_LIFE) | ((moverBits | landedBits) & BIT_LIFE);

  // Step 1. The parent's sums with the source's change.
  childSums = ctx.SourceSums;
  childSums.MaxHeight = Max(childSums.MaxHeight, height);

  // Step 2. The stack landed on is counted anew, not as a stack near the
  // source.
  int landedFree;
  if (heights[target] != 0) {
    if (ctx.NearStamp[target] == ctx.SourceStamp) {
      const NearTerm& near = ctx.Near[ctx.NearIndex[target]];
      AddTerm(near.Before, childSums);
      SubtractTerm(near.After, childSums);
    }
    const StackTerm& old = ParentTerm(ctx, t, target);
    SubtractTerm(old, childSums);
    landedFree = old.F;
  } else {
    landedFree = FreeOnParent(ctx, target);
  }

  // Step 3. The merged stack. Its landing spaces lie further from the
  // target than the source does, and the source lies on one line only, so
  // they read the parent's board unchanged; it is free when the parent's
  // stack was, or when the source next to it has emptied.
  StackTerm merged;
  merged.Landings = LandingsOnBits(bits, LandingRow(t, target, height));
  merged.StacksAndStones = StackAndStones(height);
  merged.F = moverHeight == 1 ? 1 : landedFree;
  merged.Count = LandField(merged.Landings, LAND_STACK);
  merged.Group = SumGroup(OwnerOfBits(moverBits), merged.F, LifeOfBits(mergedBits));
  merged.Mover = merged.F == 1 && merged.Count != 0 ? 1 : 0;
  AddTerm(merged, childSums);

  // Step 4. The stacks that land on the target keep their places, heights
  // and landing counts; only what they land on there changes. A stack
  // that lands on one of its own colour, bringing no new life stone,
  // changes nothing for them. The moving stack landed there too, and has
  // gone; no stack but it and the target changed its height.
  const uint64_t targetChange = LAND_OF_BITS.Of[mergedBits] - LAND_OF_BITS.Of[landedBits];
  if (targetChange == 0) return;
  VisitLanders(ctx, t, target, source, [&](int j) {
    childSums.Landings[SumGroup(OwnerOfBits(bits[j]), FreeInChild(ctx, j), LifeOfBits(bits[j]))] +=
        targetChange;
  });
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
    if (ctx.NearStamp[j] == ctx.SourceStamp)
      SubtractTerm(ctx.Near[ctx.NearIndex[j]].After, childSums);
    else if (heights[j] != 0)
      SubtractTerm(ParentTerm(ctx, t, j), childSums);
    if (heightsAfter[j] != 0) {
      StackTerm term;
      TermOnBits(t, bitsAfter, heightsAfter, j, term);
      AddTerm(term, childSums);
    }
  }
}

int EvaluateSums(int activePlayer, const EvalSums& sums, const WeightSet& w, double& result);
}  // namespace

void GatherEvalSums(const Position& p, EvalSums& sums) {
  const BoardTables& t = CurrentBoardTables();
  const Cell* cells = FlatCells(p);

  // Step 1. What every space offers as a landing, and the list of the
  // White and Black stacks. The counters are gathered per owner and
  // combined at the end, so the visiting order does not matter. A space is
  // a landing when it holds a stack, which is exactly when its Owner is not
  // EMPTY; landings off the board read the empty entry OFF_BOARD.
  uint64_t land[MAX_CELLS + 1];
  land[OFF_BOARD] = 0;
  uint8_t stacks[MAX_CELLS];
  uint8_t* stacksEnd = stacks;
  for (int x = 0; x < t.NumColumns; ++x) {
    const int first = FlatIndex(x, 0);
    const int end = first + t.SpaceRowEnd[x];
    for (int i = first + t.SpaceRowBegin[x]; i < end; ++i) {
      land[i] = LandCode(cells[i]);
      *stacksEnd = static_cast<uint8_t>(i);
      stacksEnd += IsMoverOwner(cells[i].Owner);
    }
  }
  const int numStacks = static_cast<int>(stacksEnd - stacks);

  // Step 2. Gather each stack's landing directions, split by what they
  // land on, into its group: f the stack's IsFree result, l its LifeFlag.
  // Enclosed stacks cannot move, but their directions count all the same;
  // only a free stack can show that the game goes on.
  sums = EvalSums{};
  for (int k = 0; k < numStacks; ++k) {
    const int i = stacks[k];
    const Cell& cell = cells[i];
    const int h = cell.Height;
    const uint8_t* to = LandingRow(t, i, h);
    const uint64_t sum =
        land[to[0]] + land[to[1]] + land[to[2]] + land[to[3]] + land[to[4]] + land[to[5]];
    // IsFree: inside the rectangle's border every neighbour lies in the
    // rectangle, and for a stack of height 1 the neighbours are the
    // landing spaces just summed.
    int f = 1;
    if (t.BorderFlag[i] == 0) {
      uint64_t around = sum;
      if (h != 1) {
        const uint8_t* near = t.Landing[i][1];
        around = land[near[0]] + land[near[1]] + land[near[2]] + land[near[3]] + land[near[4]] +
                 land[near[5]];
      }
      f = LandField(around, LAND_STACK) != 6 ? 1 : 0;
    }
    if (f == 1 && LandField(sum, LAND_STACK) != 0) ++sums.FreeMovers;
    const int group = SumGroup(cell.Owner, f, cell.LifeFlag & 1);
    sums.Landings[group] += sum;
    sums.StacksAndStones[group] += StackAndStones(h);
    sums.MaxHeight = Max(sums.MaxHeight, h);
  }
}

void BeginChildEvals(ChildEvalContext& ctx, const Position& parent, const EvalSums& parentSums) {
  const BoardTables& t = CurrentBoardTables();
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
  ctx.Parent = &parent;
  ctx.Sums = &parentSums;
  ctx.Tables = &t;
  ctx.RayHeight = Max(0, Min(parentSums.MaxHeight, MAX_STEP));
  ctx.Source = -1;
  RaiseStamp(ctx.Stamp, ctx.TermStamp, sizeof ctx.TermStamp);
}

void BeginChildEvalsAfterMove(ChildEvalContext& ctx, const ChildEvalContext& from, const Move& m,
                              const RemovedStacks& removed, const Position& child,
                              const EvalSums& childSums) {
  std::memcpy(ctx.LandBits, from.LandBits, sizeof ctx.LandBits);
  std::memcpy(ctx.MoverHeight, from.MoverHeight, sizeof ctx.MoverHeight);
  std::memcpy(ctx.NeighbourStacks, from.NeighbourStacks, sizeof ctx.NeighbourStacks);
  std::memcpy(ctx.HeightBits, from.HeightBits, sizeof ctx.HeightBits);
  std::memcpy(ctx.OwnerBits, from.OwnerBits, sizeof ctx.OwnerBits);
  const BoardTables& t = *from.Tables;
  const int source = FlatIndex(m.X, m.Y);
  const int target = source + from.MoverHeight[source] * FLAT_OFFSET[m.Dir];
  MoveHeightBit(ctx, t, source, ctx.MoverHeight[source], 0);
  SetOwnerBit(ctx, t, source, -1);
  ctx.LandBits[source] = 0;
  ctx.MoverHeight[source] = 0;
  ClearNeighbourStack(ctx, t, source);
  const Cell& merged = FlatCells(child)[target];
  MoveHeightBit(ctx, t, target, ctx.MoverHeight[target], merged.Height);
  SetOwnerBit(ctx, t, target, merged.Owner);
  ctx.LandBits[target] = BitsOfCell(merged);
  ctx.MoverHeight[target] = static_cast<uint8_t>(merged.Height);
  // The merged stack may be among the removed ones.
  for (int k = 0; k < removed.Count; ++k) {
    const int i = removed.Cells[k];
    MoveHeightBit(ctx, t, i, ctx.MoverHeight[i], 0);
    SetOwnerBit(ctx, t, i, -1);
    ctx.LandBits[i] = 0;
    ctx.MoverHeight[i] = 0;
    ClearNeighbourStack(ctx, t, i);
  }
  ctx.Parent = &child;
  ctx.Sums = &childSums;
  ctx.Tables = &t;
  ctx.RayHeight = Max(0, Min(childSums.MaxHeight, MAX_STEP));
  ctx.Source = -1;
  RaiseStamp(ctx.Stamp, ctx.TermStamp, sizeof ctx.TermStamp);
}

int EvaluateChild(ChildEvalContext& ctx, const Move& m, const WeightSet& w, EvalSums& childSums,
                  double& value, int* removedNothing) {
  const BoardTables& t = *ctx.Tables;
  const Position& parent = *ctx.Parent;
  const int source = FlatIndex(m.X, m.Y);
  const int target = source + ctx.MoverHeight[source] * FLAT_OFFSET[m.Dir];
  if (source != ctx.Source) WorkOutSource(ctx, t, source);
  // Most sources carry no life stone and keep every group whatever their
  // target.
  SourceRuns& runs = ctx.Runs;
  const int removals = runs.Life == 0 && (runs.Count <= 1 || runs.KeepsAll == 1)
                           ? 0
                           : FindRemovals(parent, runs, m.Dir, target, ctx.Removed);
  if (removedNothing != nullptr) *removedNothing = removals == 0 ? 1 : 0;
  if (removals == 0)
    ChildSumsWithoutRemovals(ctx, t, source, target, childSums);
  else
    ChildSumsWithRemovals(ctx, t, source, target, ctx.Removed.Cells, ctx.Removed.Count, childSums);
  return EvaluateSums(1 - parent.ActivePlayer, childSums, w, value);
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
// The weighted sum of the counters of sums, term by term in the order of
// the scalar form below. The counters are formed side by side: White's
// packed fields minus Black's, with Black's fields onto a White and onto a
// Black stack swapped, so that each group's last field is its landings
// onto the enemy. Each product is rounded before it is added, as there.
double WeightedSum(const EvalSums& sums, const WeightSet& w) {
  const __m128i* landings = reinterpret_cast<const __m128i*>(sums.Landings);
  const __m128i* stacks = reinterpret_cast<const __m128i*>(sums.StacksAndStones);
  __m128d product[8];
  __m128i moveFields[2];
  for (int f = 0; f < 2; ++f) {
    // Groups (f, 0) and (f, 1) of White, then of Black.
    const __m128i white = _mm_loadu_si128(landings + f);
    __m128i black = _mm_loadu_si128(landings + 2 + f);
    black = _mm_shufflehi_epi16(_mm_shufflelo_epi16(black, 0xb4), 0xb4);
    const __m128i fields = _mm_sub_epi16(white, black);
    // Sign-extended: l = 0 in low, l = 1 in high; lanes M, ML, -, ME.
    const __m128i low = _mm_srai_epi32(_mm_unpacklo_epi16(fields, fields), 16);
    const __m128i high = _mm_srai_epi32(_mm_unpackhi_epi16(fields, fields), 16);
    product[2 + f] =
        _mm_mul_pd(_mm_cvtepi32_pd(_mm_unpacklo_epi32(low, high)), _mm_loadu_pd(w.Moves[f]));
    moveFields[f] = _mm_add_epi32(low, high);
    // Lanes T(f, 0), S(f, 0), T(f, 1), S(f, 1).
    const __m128i counts =
        _mm_sub_epi32(_mm_loadu_si128(stacks + f), _mm_loadu_si128(stacks + 2 + f));
    const __m128i paired = _mm_shuffle_epi32(counts, 0xd8);
    product[f] = _mm_mul_pd(_mm_cvtepi32_pd(paired), _mm_loadu_pd(w.Towers[f]));
    product[4 + f] =
        _mm_mul_pd(_mm_cvtepi32_pd(_mm_unpackhi_epi64(paired, paired)), _mm_loadu_pd(w.Score[f]));
  }
  const __m128i toLife = _mm_unpacklo_epi32(moveFields[0], moveFields[1]);
  const __m128i toEnemy = _mm_unpackhi_epi32(moveFields[0], moveFields[1]);
  product[6] =
      _mm_mul_pd(_mm_cvtepi32_pd(_mm_unpackhi_epi64(toLife, toLife)), _mm_loadu_pd(w.MovesToLife));
  product[7] = _mm_mul_pd(_mm_cvtepi32_pd(_mm_unpackhi_epi64(toEnemy, toEnemy)),
                          _mm_loadu_pd(w.MovesToEnemy));
  alignas(16) double term[8][2];
  for (int k = 0; k < 8; ++k) _mm_store_pd(term[k], product[k]);
  double value = 0.0;
  for (int f = 0; f < 2; ++f) {
    for (int l = 0; l < 2; ++l) {
      value += term[f][l];
      value += term[2 + f][l];
      value += term[4 + f][l];
    }
    value += term[6][f];
    value += term[7][f];
  }
  return value;
}
#endif

int EvaluateSums(int activePlayer, const EvalSums& sums, const WeightSet& w, double& result) {
  // Step 3 comes first: one draw on every call, used or not, made before
  // the counters are read so that none of them waits across the call.
  const double r = RandomReal();
  const int endFlag = sums.FreeMovers == 0 ? 1 : 0;
  double value = 0.0;
#if defined(__SSE2__)
  if (endFlag == 0) {
    value = WeightedSum(sums, w) + w.Random * r;
  } else {
    for (int f = 0; f < 2; ++f)
      for (int l = 0; l < 2; ++l) {
        const uint64_t white = sums.StacksAndStones[SumGroup(WHITE, f, l)];
        const uint64_t black = sums.StacksAndStones[SumGroup(BLACK, f, l)];
        const int stones = static_cast<int>(static_cast<uint32_t>(white >> GROUP_STONES)) -
                           static_cast<int>(static_cast<uint32_t>(black >> GROUP_STONES));
        value += static_cast<double>(EXACT_VALUE_SCALE * stones);
      }
  }
#else
  // Every counter is White's count minus Black's, named for the weight it
  // goes with. The first index is the IsFree result, the second the
  // LifeFlag. A White stack's enemy is Black and the other way round.
  int towers[2][2], moves[2][2], stones[2][2];
  int movesToLife[2] = {0, 0}, movesToEnemy[2] = {0, 0};
  for (int f = 0; f < 2; ++f) {
    for (int l = 0; l < 2; ++l) {
      const uint64_t white = sums.Landings[SumGroup(WHITE, f, l)];
      const uint64_t black = sums.Landings[SumGroup(BLACK, f, l)];
      const uint64_t whiteStacks = sums.StacksAndStones[SumGroup(WHITE, f, l)];
      const uint64_t blackStacks = sums.StacksAndStones[SumGroup(BLACK, f, l)];
      towers[f][l] = static_cast<int>(static_cast<uint32_t>(whiteStacks)) -
                     static_cast<int>(static_cast<uint32_t>(blackStacks));
      stones[f][l] = static_cast<int>(static_cast<uint32_t>(whiteStacks >> GROUP_STONES)) -
                     static_cast<int>(static_cast<uint32_t>(blackStacks >> GROUP_STONES));
      moves[f][l] = LandField(white, LAND_STACK) - LandField(black, LAND_STACK);
      movesToLife[f] += LandField(white, LAND_LIFE) - LandField(black, LAND_LIFE);
      movesToEnemy[f] += LandField(white, LAND_BLACK) - LandField(black, LAND_WHITE);
    }
  }

  // Step 4. The sum, in a fixed order so that every build rounds alike.
  if (endFlag == 0) {
    for (int f = 0; f < 2; ++f) {
      for (int l = 0; l < 2; ++l) {
        value += static_cast<double>(towers[f][l]) * w.Towers[f][l];
        value += static_cast<double>(moves[f][l]) * w.Moves[f][l];
        value += static_cast<double>(stones[f][l]) * w.Score[f][l];
      }
      value += static_cast<double>(movesToLife[f]) * w.MovesToLife[f];
      value += static_cast<double>(movesToEnemy[f]) * w.MovesToEnemy[f];
    }
    value += w.Random * r;
  } else {
    for (int f = 0; f < 2; ++f)
      for (int l = 0; l < 2; ++l) value += static_cast<double>(EXACT_VALUE_SCALE * stones[f][l]);
  }
#endif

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
