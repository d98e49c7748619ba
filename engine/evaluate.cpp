#include "engine/evaluate.h"

#include <cstdint>
#include <cstring>

#include "base/support.h"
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
inline int IsMoverOwner(int owner) { return static_cast<unsigned>(owner) <= BLACK ? 1 : 0; }
inline uint64_t StackAndStones(int h) {
  return 1 + (static_cast<uint64_t>(static_cast<uint32_t>(h)) << GROUP_STONES);
}

// Adds (Sign 1) or takes away (Sign -1) the terms of the White or Black
// stack on cell i. IsFree asks for a neighbour without a stack, which holds
// EMPTY, just as the full gathering sees it.
template <int Sign>
inline void CountStack(const BoardTables& t, const Cell* cells, int i, EvalSums& sums) {
  const Cell& cell = cells[i];
  const int h = cell.Height;
  const uint8_t* to = LandingRow(t, i, h);
  uint64_t sum = 0;
  for (int d = 0; d < 6; ++d)
    if (to[d] != OFF_BOARD) sum += LandCode(cells[to[d]]);
  int f = 1;
  if (t.BorderFlag[i] == 0) {
    f = 0;
    for (int d = 0; d < 6; ++d)
      if (cells[i + FLAT_OFFSET[d]].Owner == EMPTY) f = 1;
  }
  const int owner = cell.Owner;
  const int l = cell.LifeFlag & 1;
  const int mover = f == 1 && LandField(sum, LAND_STACK) != 0 ? 1 : 0;
  if (Sign > 0) {
    sums.Landings[owner][f][l] += sum;
    sums.StacksAndStones[owner][f][l] += StackAndStones(h);
    sums.FreeMovers += mover;
  } else {
    sums.Landings[owner][f][l] -= sum;
    sums.StacksAndStones[owner][f][l] -= StackAndStones(h);
    sums.FreeMovers -= mover;
  }
}

// Marks of the stacks already recounted for the current child: a cell is
// marked when its mark equals ChildStamp. After 2^32 children the marks are
// cleared for real.
uint32_t RecountMark[MAX_CELLS];
uint32_t ChildStamp = 0;

uint32_t NewChildStamp() {
  if (++ChildStamp == 0) {
    std::memset(RecountMark, 0, sizeof RecountMark);
    ChildStamp = 1;
  }
  return ChildStamp;
}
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
  // land on, into its group [owner][f][l]: f the stack's IsFree result, l
  // its LifeFlag. Enclosed stacks cannot move, but their directions count
  // all the same; only a free stack can show that the game goes on.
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
    const int owner = cell.Owner;
    const int l = cell.LifeFlag & 1;
    sums.Landings[owner][f][l] += sum;
    sums.StacksAndStones[owner][f][l] += StackAndStones(h);
    sums.MaxHeight = Max(sums.MaxHeight, h);
  }
}

// A move without a removal changes two cells: the source empties and the
// target takes the merged stack. So only these stacks can count
// differently: the two stacks themselves, the enclosed neighbours of the
// source, which it sets free, and the stacks that land on either cell.
void ChildEvalSums(const Position& parent, const EvalSums& parentSums, const Move& m,
                   const Position& child, EvalSums& childSums) {
  const BoardTables& t = CurrentBoardTables();
  const Cell* before = FlatCells(parent);
  const Cell* after = FlatCells(child);
  const int source = FlatIndex(m.X, m.Y);
  const int target = source + before[source].Height * FLAT_OFFSET[m.Dir];
  childSums = parentSums;
  childSums.MaxHeight = Max(parentSums.MaxHeight, after[target].Height);
  const uint32_t stamp = NewChildStamp();
  RecountMark[source] = stamp;
  RecountMark[target] = stamp;

  // Step 1. The moving stack and the stack it lands on, taken away as they
  // stood and the merged one added.
  CountStack<-1>(t, before, source, childSums);
  if (IsMoverOwner(before[target].Owner) == 1) CountStack<-1>(t, before, target, childSums);
  CountStack<1>(t, after, target, childSums);

  // Step 2. The neighbours of the source that were enclosed are free now;
  // they are counted anew. The others were free before and stay free.
  const unsigned inRect = t.NeighbourMask[source];
  for (int d = 0; d < 6; ++d) {
    if ((inRect >> d & 1u) == 0) continue;
    const int j = source + FLAT_OFFSET[d];
    if (IsMoverOwner(after[j].Owner) == 0 || t.BorderFlag[j] != 0 || RecountMark[j] == stamp)
      continue;
    int enclosed = 1;
    for (int e = 0; e < 6; ++e)
      if (before[j + FLAT_OFFSET[e]].Owner == EMPTY) enclosed = 0;
    if (enclosed == 1) {
      RecountMark[j] = stamp;
      CountStack<-1>(t, before, j, childSums);
      CountStack<1>(t, after, j, childSums);
    }
  }

  // Step 3. Every other stack that lands on the source or the target keeps
  // its place, height and IsFree result; only that one landing changes.
  // One that loses its only landing on the source no longer shows that the
  // game goes on.
  const uint64_t sourceLoss = LandCode(before[source]);
  const uint64_t targetChange = LandCode(after[target]) - LandCode(before[target]);
  const int maxHeight = childSums.MaxHeight;
  for (int c = 0; c < 2; ++c) {
    const int cell = c == 0 ? source : target;
    for (int e = t.RayBegin[cell]; e < t.RayBegin[cell + 1]; ++e) {
      const int h = t.Ray[e][1];
      if (h > maxHeight) break;
      const int j = t.Ray[e][0];
      if (after[j].Height != h || IsMoverOwner(after[j].Owner) == 0 || RecountMark[j] == stamp)
        continue;
      int f = 1;
      if (t.BorderFlag[j] == 0) {
        f = 0;
        for (int d = 0; d < 6; ++d)
          if (after[j + FLAT_OFFSET[d]].Owner == EMPTY) f = 1;
      }
      uint64_t& landings = childSums.Landings[after[j].Owner][f][after[j].LifeFlag & 1];
      if (c == 1) {
        landings += targetChange;
        continue;
      }
      landings -= sourceLoss;
      if (f == 1) {
        const uint8_t* to = LandingRow(t, j, h);
        int count = 0;
        for (int d = 0; d < 6; ++d)
          if (to[d] != OFF_BOARD && after[to[d]].Owner != EMPTY) ++count;
        if (count == 0) --childSums.FreeMovers;
      }
    }
  }
}

int EvaluatePosition(Position& p, const WeightSet& w) {
  EvalSums sums;
  GatherEvalSums(p, sums);
  return EvaluateWithSums(p, sums, w);
}

int EvaluateWithSums(Position& p, const EvalSums& sums, const WeightSet& w) {
  // Every counter is White's count minus Black's. The first index is the
  // IsFree result, the second the LifeFlag. A White stack's enemy is
  // Black and the other way round.
  int T[2][2], M[2][2], S[2][2], ML[2] = {0, 0}, ME[2] = {0, 0};
  for (int f = 0; f < 2; ++f) {
    for (int l = 0; l < 2; ++l) {
      const uint64_t white = sums.Landings[WHITE][f][l];
      const uint64_t black = sums.Landings[BLACK][f][l];
      const uint64_t whiteStacks = sums.StacksAndStones[WHITE][f][l];
      const uint64_t blackStacks = sums.StacksAndStones[BLACK][f][l];
      T[f][l] = static_cast<int>(static_cast<uint32_t>(whiteStacks)) -
                static_cast<int>(static_cast<uint32_t>(blackStacks));
      S[f][l] = static_cast<int>(static_cast<uint32_t>(whiteStacks >> GROUP_STONES)) -
                static_cast<int>(static_cast<uint32_t>(blackStacks >> GROUP_STONES));
      M[f][l] = LandField(white, LAND_STACK) - LandField(black, LAND_STACK);
      ML[f] += LandField(white, LAND_LIFE) - LandField(black, LAND_LIFE);
      ME[f] += LandField(white, LAND_BLACK) - LandField(black, LAND_WHITE);
    }
  }
  const int endFlag = sums.FreeMovers == 0 ? 1 : 0;
  // Step 3. One draw on every call, used or not.
  const double r = RandomReal();

  // Step 4. The sum, in a fixed order so that every build rounds alike.
  double value = 0.0;
  if (endFlag == 0) {
    for (int f = 0; f < 2; ++f) {
      for (int l = 0; l < 2; ++l) {
        value += static_cast<double>(T[f][l]) * w.Towers[f][l];
        value += static_cast<double>(M[f][l]) * w.Moves[f][l];
        value += static_cast<double>(S[f][l]) * w.Score[f][l];
      }
      value += static_cast<double>(ML[f]) * w.MovesToLife[f];
      value += static_cast<double>(ME[f]) * w.MovesToEnemy[f];
    }
    value += w.Random * r;
  } else {
    for (int f = 0; f < 2; ++f)
      for (int l = 0; l < 2; ++l) value += static_cast<double>(1000 * S[f][l]);
  }

  // Step 5. Seen from the side to move.
  if (p.ActivePlayer == BLACK) value = -value;
  p.Value = value;
  p.EndFlag = endFlag;

  // Step 6. Wraps instead of overflowing in the endless tuning mode, which
  // never resets the count.
  EvalCount = static_cast<int>(static_cast<unsigned>(EvalCount) + 1u);
  return endFlag;
}
