// The invariants of the fast evaluation, checked against the plain way of
// getting the same numbers.

#include "base/support.h"
#include "engine/evaluate.h"
#include "rules/movegen.h"

// Plays m for real with DoMove, gathers the child's sums from scratch and compares them with
// childSums, which were derived from the parent. Counters and free movers must agree exactly.
void CheckChildSums(const Position& parent, const Move& m, const EvalSums& childSums) {
  Position child;
  DoMove(parent, m, child);
  EvalSums gathered;
  GatherEvalSums(child, gathered);
  for (int f = 0; f < 2; ++f)
    for (int k = 0; k < 8; ++k)
      if (childSums.Counters[f][k] != gathered.Counters[f][k])
        ErrorExit(
            "CheckChildSums: the move of %i,%i in direction %i gives counter %i of block %i "
            "as %i, the child has %i! (bug in program)\n",
            m.X, m.Y, m.Dir, k, f, childSums.Counters[f][k], gathered.Counters[f][k]);
  if (childSums.FreeMovers != gathered.FreeMovers)
    ErrorExit(
        "CheckChildSums: the move of %i,%i in direction %i gives %i free movers, the child "
        "has %i! (bug in program)\n",
        m.X, m.Y, m.Dir, childSums.FreeMovers, gathered.FreeMovers);
  // MaxHeight is only an upper bound, as it is not lowered when the tallest stack goes: a bound of
  // 5 over a child whose tallest stack is 3 passes, a bound of 2 does not.
  if (childSums.MaxHeight < gathered.MaxHeight)
    ErrorExit(
        "CheckChildSums: the move of %i,%i in direction %i bounds the heights by %i, the "
        "child has a stack of %i! (bug in program)\n",
        m.X, m.Y, m.Dir, childSums.MaxHeight, gathered.MaxHeight);
}
