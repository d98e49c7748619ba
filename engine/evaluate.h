#pragma once

#include <cstdint>

#include "engine/weights.h"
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

// The feature sums of a board, gathered per group of stacks: stack owner,
// IsFree result f and LifeFlag l, group index SumGroup(owner, f, l). The
// weighted value follows from them. They depend on the board alone, not on
// the side to move. Landings packs four 16-bit counts of landing
// directions: onto any stack, onto a life stone, onto a White stack, onto a
// Black stack. StacksAndStones packs the count of stacks (low half) and
// their stones (high half).
constexpr int SUM_GROUPS = 8;
constexpr int SumGroup(int owner, int f, int l) { return owner * 4 + f * 2 + l; }

struct EvalSums {
  uint64_t Landings[SUM_GROUPS];
  uint64_t StacksAndStones[SUM_GROUPS];
  int FreeMovers;  // free White or Black stacks with a landing direction
  int MaxHeight;   // no White or Black stack is higher
};

// The sums of the board of p, from scratch.
void GatherEvalSums(const Position& p, EvalSums& sums);
// Starts making the children of parent, whose board has the given sums;
// both must stay unchanged until its last child is evaluated. The
// children of one parent are evaluated one after the other, before those
// of the next parent begin.
void BeginChildEvals(const Position& parent, const EvalSums& parentSums);
// The sums of child, made by DoMove(parent, m, child) without a removal,
// from those of parent, the position of the last BeginChildEvals: only the
// stacks the move can change are looked at.
void ChildEvalSums(const Move& m, const Position& child, EvalSums& childSums);
// The same for a move that removed stacks, listed by flat index in
// removed (see rules/board_tables.h).
void ChildEvalSumsWithRemovals(const Move& m, const Position& child, const uint8_t* removed,
                               int numRemoved, EvalSums& childSums);
// EvaluatePosition for a p whose board has the given sums.
int EvaluateWithSums(Position& p, const EvalSums& sums, const WeightSet& w);
