#include "engine/strong_search.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>

#include "base/support.h"
#include "engine/deepening.h"
#include "engine/null_window.h"
#include "engine/search.h"
#include "engine/stop.h"
#include "engine/zobrist.h"
#include "rules/board_tables.h"
#include "rules/movegen.h"

namespace {
// The clock and the stop flag are looked at once every this many
// evaluations: about a tenth of a millisecond of search.
constexpr int POLL_POSITIONS = 1024;

// Late move reductions: from this many moves searched on, at remaining
// depths from REDUCTION_MIN_DEPTH, a move that removes nothing is searched
// one ply less, and from DEEP_REDUCTION_MOVES on two plies at
// DEEP_REDUCTION_MIN_DEPTH.
constexpr int REDUCTION_MIN_MOVES = 3;
constexpr int REDUCTION_MIN_DEPTH = 2;
constexpr int DEEP_REDUCTION_MOVES = 6;
constexpr int DEEP_REDUCTION_MIN_DEPTH = 3;

// Null moves: at remaining depths from NULL_MIN_DEPTH, a null-window node
// whose static value already reaches beta lets the opponent move twice,
// searched NULL_REDUCTION plies less; when even then the opponent cannot
// bring the value below beta, the node is cut off. Never two in a row.
constexpr int NULL_MIN_DEPTH = 3;
constexpr int NULL_REDUCTION = 2;
// The pass's search must not start below the horizon.
static_assert(NULL_MIN_DEPTH - 1 - NULL_REDUCTION >= 0, "null move below depth 0");

// The strong engine's level budget: DeepeningBudget times n * n /
// STRONG_BUDGET_DIVISOR for n moves, at least STRONG_BUDGET_LEAST_SQUARE
// / STRONG_BUDGET_DIVISOR times, fitted to the classic engine's positions
// per move at level 100000 on 11x5 and 15x9.
constexpr long long STRONG_BUDGET_DIVISOR = 600;
constexpr long long STRONG_BUDGET_LEAST_SQUARE = 1200;

// Deeper reductions of late moves at higher remaining depths: the larger
// of the plies above and log(depth) log(move number) / LOG_REDUCTION_DIVISOR.
constexpr double LOG_REDUCTION_DIVISOR = 2.0;

// Pruning of late quiet moves at null-window nodes of remaining depth 1 to
// PRUNING_MAX_DEPTH: from LATE_MOVE_COUNT[depth] moves searched on, or
// when the move's static value lies FUTILITY_MARGIN[depth] or more below
// alpha. A weighted value moves by a few tenths from ply to ply.
constexpr int PRUNING_MAX_DEPTH = 2;
constexpr int LATE_MOVE_COUNT[PRUNING_MAX_DEPTH + 1] = {0, 8, 14};
constexpr double FUTILITY_MARGIN[PRUNING_MAX_DEPTH + 1] = {0.0, 0.5, 1.0};

// Aspiration windows: half-widths around the last depth's value, one for
// each scale of value. A weighted value moves by fractions of a stone's
// weight from depth to depth; an exact value, a multiple of
// EXACT_VALUE_SCALE, holds or changes by whole stones. A window that fails
// is widened this many times over, and opened after MAX_WIDENINGS.
constexpr double WEIGHTED_WINDOW = 0.25;
constexpr double EXACT_WINDOW = EXACT_VALUE_SCALE / 2.0;
constexpr double WINDOW_GROWTH = 4.0;
constexpr int MAX_WIDENINGS = 3;

// Ordering ranks: the stored move, then the killers; the rest by their
// static value, with the history count added as at most HISTORY_WEIGHT,
// less than the weight of one stone, so it breaks near ties only.
constexpr double RANK_TABLE_MOVE = 4.0e12;
constexpr double RANK_KILLER = 2.0e12;
constexpr double RANK_COUNTER = 1.0e12;
// At the root after the last depth's best, the moves whose trees were
// largest at the last depth: they came nearest to the best.
constexpr double RANK_ROOT_NODES = 1.0e11;
constexpr double HISTORY_WEIGHT = 0.05;
constexpr double HISTORY_HALF = 256.0;
// Counts stop growing here, far from the end of an int.
constexpr int HISTORY_LIMIT = 1 << 28;

// One search: what it works with and what it has found so far.
struct Run {
  StrongSearcher& S;
  const WeightSet& W;
  const StrongOptions& Opt;
  const StopFlagType* StopFlag;
  int DeadlineFlag;  // 1 when Hard is to be watched
  ThinkingClock::time_point Hard;
  int NextPoll;
  int Stopped;
  int DeadlineHit;  // the stop came from the deadline or the budget, not from outside
  int BudgetHit;    // from the budget
  // The iteration stops once EvalCount reaches this: what is left of the
  // position budget (INT_MAX when none rules).
  int BudgetStop;
  Move RootBest;  // searched first at the root; Type PASS_MOVE before any
  // The best root move of the running iteration among those searched in
  // full, for a deadline that cuts the iteration short: a move proved
  // better at the deeper depth is better than the last depth's.
  int PartialFlag;
  Move PartialBest;
  double PartialValue;
  // NullBefore[ply]: the node at ply was reached by a null move.
  uint8_t NullBefore[MAX_STRONG_DEPTH + 2];
  // MoveBefore[ply]: the move that reached the node at ply, Type PASS_MOVE
  // at the root and after a pass.
  Move MoveBefore[MAX_STRONG_DEPTH + 2];
};

// The plies a late move is reduced by the logarithmic rule, from a table
// made once: logarithms have no place on the hot path.
int LogReduction(int depth, int moveNumber) {
  struct Table {
    uint8_t Plies[MAX_STRONG_DEPTH + 1][MAX_MOVES];
    Table() {
      for (int d = 0; d <= MAX_STRONG_DEPTH; ++d)
        for (int k = 0; k < MAX_MOVES; ++k)
          Plies[d][k] = static_cast<uint8_t>(
              d > 0 && k > 0 ? std::log(d) * std::log(k) / LOG_REDUCTION_DIVISOR : 0.0);
    }
  };
  static const Table table;
  return table.Plies[depth][moveNumber];
}

int SameMove(const Move& a, const Move& b) {
  return a.X == b.X && a.Y == b.Y && a.Dir == b.Dir ? 1 : 0;
}

void Poll(Run& r) {
  r.NextPoll =
      EvalCount < r.BudgetStop - POLL_POSITIONS ? EvalCount + POLL_POSITIONS : r.BudgetStop;
  if (r.StopFlag != nullptr && StopIsRequested(*r.StopFlag)) {
    r.Stopped = 1;
  } else if (EvalCount >= r.BudgetStop) {
    r.Stopped = 1;
    r.DeadlineHit = 1;
    r.BudgetHit = 1;
  } else if (r.DeadlineFlag != 0 && ThinkingClock::now() >= r.Hard) {
    r.Stopped = 1;
    r.DeadlineHit = 1;
  }
}

void StoreNode(Run& r, uint64_t key, double value, int depth, double alpha, double beta, int exact,
               const Move* best) {
  if (r.Opt.TableFlag == 0) return;
  const uint8_t bound = value >= beta ? BOUND_LOWER : value <= alpha ? BOUND_UPPER : BOUND_EXACT;
  StoreTable(r.S.Table, key, value, depth, bound, exact,
             best != nullptr ? FlatIndex(best->X, best->Y) : -1, best != nullptr ? best->Dir : 0);
}

double Search(Run& r, Position& pos, const EvalSums& sums, uint64_t key, int ply, int depth,
              double alpha, double beta, int& exact);

// Whether m is a move of the parent of ctx: a stored or killer move may
// come from another position.
int IsChildMove(const ChildEvalContext& ctx, const Move& m) {
  return IsChildMoveCell(ctx, FlatIndex(m.X, m.Y), m.Dir);
}

// The k-th move (from 1) of the parent of ctx in scan order.
Move NthChildMove(const ChildEvalContext& ctx, int k) {
  const BoardTables& t = *ctx.Tables;
  Move m{PASS_MOVE, -1, -1, -1};
  int seen = 0;
  VisitChildMoveCells(ctx, [&](int s, int, int dir) {
    if (++seen < k) return 0;
    m = Move{NORMAL_MOVE, t.CellX[s], t.CellY[s], dir};
    return 1;
  });
  return m;
}

// DoPassMove on pos itself, which a second call takes back: a pass changes
// only the side to move and the sign of the value, and a search leaves the
// position it is given as it was.
void MakePass(Position& pos) {
  pos.ActivePlayer = 1 - pos.ActivePlayer;
  pos.Value = -pos.Value;
}

// Whether a stored entry settles a node of (not at) the root searched to
// depth within (alpha, beta): it was searched to this depth, or deeper, or
// exactly, and its bound holds on the window's side.
inline int EntrySettles(const StrongOptions& opt, const TableEntry& entry, int depth, double alpha,
                        double beta) {
  const int usable =
      entry.Depth == depth ||
      (opt.DeeperEntriesFlag != 0 &&
       (entry.Depth > depth || (entry.ExactFlag != 0 && entry.Bound == BOUND_EXACT)));
  if (usable == 0) return 0;
  const double v = entry.Value;
  return entry.Bound == BOUND_EXACT || (entry.Bound == BOUND_LOWER && v >= beta) ||
                 (entry.Bound == BOUND_UPPER && v <= alpha)
             ? 1
             : 0;
}

// Starts reading the table entry of the child that move m, which removes
// nothing, makes from pos.
inline void PrefetchChildEntry(const Run& r, const Position& pos, uint64_t key, const Move& m) {
  RemovedStacks none;
  none.Count = 0;
  __builtin_prefetch(&r.S.Table.Entries[KeyAfterMove(key, pos, m, none) & r.S.Table.Mask]);
}

// The child of move c of the node at ply, searched with the window given
// and the remaining depth; the move is made and taken back around it.
double SearchChild(Run& r, Position& pos, uint64_t key, int ply, int c, int depth, double alpha,
                   double beta, int& exact) {
  StrongPly& here = r.S.Plies[ply];
  const Move& m = here.Moves[c];
  RemovedStacks removed;
  MoveUndo undo;
  uint64_t childKey;
  if (here.KeepsAll[c] == 1) {
    removed.Count = 0;
    childKey = KeyAfterMove(key, pos, m, removed);
  } else {
    DoMoveCountingRemovals(pos, m, here.Child, &removed);
    childKey = KeyAfterMove(key, pos, m, removed);
  }
  // An entry that settles the child, as the child's own search would
  // find first thing, spares making the move and binding its context.
  if (r.Opt.TableFlag != 0) {
    const TableEntry* entry = ProbeTable(r.S.Table, childKey);
    if (entry != nullptr && EntrySettles(r.Opt, *entry, depth, -beta, -alpha) == 1) {
      exact = entry->ExactFlag;
      return -entry->Value;
    }
  }
  Position* made = &here.Child;
  if (here.KeepsAll[c] == 1) {
    MakeMoveThatRemovesNothing(pos, m, undo);
    made = &pos;
  }
  made->Value = here.Values[c];
  made->EndFlag = 0;
  BeginChildEvalsAfterMove(r.S.Plies[ply + 1].Context, here.Context, m, removed, *made,
                           here.Sums[c]);
  r.MoveBefore[ply + 1] = m;
  const double v = -Search(r, *made, here.Sums[c], childKey, ply + 1, depth, -beta, -alpha, exact);
  if (here.KeepsAll[c] == 1) TakeBackMove(pos, m, undo);
  return v;
}

// A quiet move m of side cut off at a node of ply here, reached by before:
// remember it for the siblings of the node and for this side elsewhere in
// the tree.
void RememberCutOff(Run& r, StrongPly& here, int side, const Move& before, const Move& m,
                    int depth) {
  const StrongOptions& opt = r.Opt;
  if (opt.KillersFlag != 0 && SameMove(m, here.Killers[0]) == 0) {
    here.Killers[1] = here.Killers[0];
    here.Killers[0] = m;
  }
  if (opt.CounterMoveFlag != 0 && before.Type == NORMAL_MOVE)
    r.S.CounterMoves[side][FlatIndex(before.X, before.Y)][before.Dir] = m;
  int& h = r.S.History[side][FlatIndex(m.X, m.Y)][m.Dir];
  if (opt.HistoryFlag != 0 && h < HISTORY_LIMIT) h += depth * depth;
}

// The value of pos for its side to move, within (alpha, beta) when it lies
// there; otherwise a bound on the side it fell: at least beta, or at most
// alpha. exact receives 1 when every leaf behind it was an end of the
// game. The context of ply is bound to pos.
double Search(Run& r, Position& pos, const EvalSums& sums, uint64_t key, int ply, int depth,
              double alpha, double beta, int& exact) {
  // Step 1. A stop leaves through every level at once; the result is
  // thrown away.
  if (EvalCount >= r.NextPoll) Poll(r);
  if (r.Stopped != 0) {
    exact = 0;
    return 0.0;
  }
  StrongPly& here = r.S.Plies[ply];
  const StrongOptions& opt = r.Opt;

  // Step 2. What an earlier search of this position found. Its value
  // stands when it was searched to this depth, or deeper, or exactly;
  // its move is searched first in any case.
  const TableEntry* entry = opt.TableFlag != 0 ? ProbeTable(r.S.Table, key) : nullptr;
  Move tableMove{PASS_MOVE, -1, -1, -1};
  if (entry != nullptr) {
    if (ply > 0 && EntrySettles(opt, *entry, depth, alpha, beta) == 1) {
      exact = entry->ExactFlag;
      return entry->Value;
    }
    if (entry->MoveSource != NO_TABLE_MOVE) {
      const BoardTables& t = TablesOf(pos);
      tableMove =
          Move{NORMAL_MOVE, t.CellX[entry->MoveSource], t.CellY[entry->MoveSource], entry->MoveDir};
    }
  }

  // Step 3. A null move: the side to move passes, and the opponent's
  // shallower search still cannot bring the value below beta. A cut-off
  // so proved is never exact.
  if (opt.NullMoveFlag != 0 && ply > 0 && depth >= NULL_MIN_DEPTH && r.NullBefore[ply] == 0 &&
      beta < OPEN_BOUND && NullWindowTop(alpha) == beta && pos.Value >= beta) {
    MakePass(pos);
    BeginChildEvalsAfterPass(r.S.Plies[ply + 1].Context, here.Context, pos, sums);
    r.NullBefore[ply + 1] = 1;
    r.MoveBefore[ply + 1] = Move{PASS_MOVE, -1, -1, -1};
    int nullExact = 0;
    const double v = -Search(r, pos, sums, KeyAfterPass(key), ply + 1, depth - 1 - NULL_REDUCTION,
                             -beta, -alpha, nullExact);
    r.NullBefore[ply + 1] = 0;
    MakePass(pos);
    if (r.Stopped != 0) {
      exact = 0;
      return 0.0;
    }
    if (v >= beta) {
      exact = 0;
      StoreNode(r, key, beta, depth, alpha, beta, 0, nullptr);
      return beta;
    }
  }

  // The stored move's value when it was searched before the others.
  int firstDone = 0;
  double firstValue = 0.0;
  int firstExact = 1;

  // Step 4. At the horizon the children are evaluated in scan order until
  // one reaches beta; the move that cut off here before, or at this ply
  // elsewhere, is tried first, as it most often cuts off again.
  int n;
  if (depth == 0) {
    if (opt.HorizonFirstFlag != 0 && ply > 0) {
      const Move tries[2] = {tableMove, here.Killers[0]};
      for (int i = 0; i < 2; ++i) {
        const Move& m = tries[i];
        if (m.Type != NORMAL_MOVE || (i == 1 && SameMove(m, tries[0]) == 1) ||
            IsChildMove(here.Context, m) == 0)
          continue;
        EvalSums childSums;
        double value;
        const int end = EvaluateChild(here.Context, m, r.W, childSums, value);
        if (-value >= beta) {
          exact = end != 0 ? 1 : 0;
          StoreNode(r, key, beta, 0, alpha, beta, exact, &m);
          return beta;
        }
      }
    }
    HorizonResult horizon;
    n = EvaluateHorizon(here.Context, r.W, beta, alpha, horizon);
    if (n > 0) {
      exact = horizon.AllExact;
      const double v = horizon.Cut == 1 ? beta : horizon.Best;
      Move cutMove{PASS_MOVE, -1, -1, -1};
      if (horizon.Cut == 1 && opt.HorizonFirstFlag != 0) {
        cutMove = NthChildMove(here.Context, n);
        if (opt.KillersFlag != 0 && SameMove(cutMove, here.Killers[0]) == 0) {
          here.Killers[1] = here.Killers[0];
          here.Killers[0] = cutMove;
        }
      }
      StoreNode(r, key, v, 0, alpha, beta, exact,
                horizon.Cut == 1 ? (cutMove.Type == NORMAL_MOVE ? &cutMove : nullptr)
                                 : &horizon.BestMove);
      if (ply == 0 && horizon.Cut == 0 && horizon.Best > alpha) r.RootBest = horizon.BestMove;
      return v;
    }
  } else {
    // The stored move is searched before the other children are evaluated:
    // when it cuts off again, as it mostly does, they never are.
    if (opt.TableMoveFirstFlag != 0 && ply > 0 && tableMove.Type == NORMAL_MOVE &&
        IsChildMove(here.Context, tableMove) == 1) {
      here.Moves[0] = tableMove;
      here.EndFlags[0] = EvaluateChild(here.Context, tableMove, r.W, here.Sums[0], here.Values[0],
                                       &here.KeepsAll[0]);
      firstExact = 1;
      firstValue = here.EndFlags[0] != 0
                       ? -here.Values[0]
                       : SearchChild(r, pos, key, ply, 0, depth - 1, alpha, beta, firstExact);
      if (r.Stopped != 0) {
        exact = 0;
        return 0.0;
      }
      if (firstValue >= beta) {
        if (here.EndFlags[0] == 0 && here.KeepsAll[0] == 1)
          RememberCutOff(r, here, pos.ActivePlayer, r.MoveBefore[ply], tableMove, depth);
        exact = firstExact;
        StoreNode(r, key, firstValue, depth, alpha, beta, firstExact, &tableMove);
        return firstValue;
      }
      firstDone = 1;
    }
    n = EvaluateChildren(here.Context, r.W, here.Moves, here.Sums, here.Values, here.EndFlags,
                         here.KeepsAll);
  }

  // Step 5. No move: the side to move passes, which costs one ply; at the
  // horizon the node's own static value stands.
  if (n == 0) {
    if (ply == 0 || pos.EndFlag == 1) ErrorExit("StrongSearch: Calling Error! No move left\n");
    if (depth == 0) {
      exact = 0;
      return pos.Value;
    }
    MakePass(pos);
    r.MoveBefore[ply + 1] = Move{PASS_MOVE, -1, -1, -1};
    BeginChildEvalsAfterPass(r.S.Plies[ply + 1].Context, here.Context, pos, sums);
    const double v =
        -Search(r, pos, sums, KeyAfterPass(key), ply + 1, depth - 1, -beta, -alpha, exact);
    MakePass(pos);
    return v;
  }

  // Step 6. Rank the moves: at the root the last depth's best, then the
  // stored move, the killers of this ply, and the rest by static value and
  // history.
  double rank[MAX_MOVES];
  int order[MAX_MOVES];
  const int side = pos.ActivePlayer;
  const Move& before = r.MoveBefore[ply];
  const Move counter = opt.CounterMoveFlag != 0 && before.Type == NORMAL_MOVE
                           ? r.S.CounterMoves[side][FlatIndex(before.X, before.Y)][before.Dir]
                           : Move{PASS_MOVE, -1, -1, -1};
  const int rootNodes = ply == 0 && opt.RootNodesFlag != 0 && depth >= 2 ? 1 : 0;
  for (int i = 0; i < n; ++i) {
    const Move& m = here.Moves[i];
    double k = -here.Values[i];
    if (ply == 0 && r.RootBest.Type == NORMAL_MOVE && SameMove(m, r.RootBest))
      k += 2 * RANK_TABLE_MOVE;
    else if (SameMove(m, tableMove))
      k += RANK_TABLE_MOVE;
    else if (opt.KillersFlag != 0 && here.EndFlags[i] == 0 &&
             (SameMove(m, here.Killers[0]) || SameMove(m, here.Killers[1])))
      k += RANK_KILLER;
    else if (here.EndFlags[i] == 0 && SameMove(m, counter))
      k += RANK_COUNTER;
    else if (rootNodes != 0)
      k += RANK_ROOT_NODES + static_cast<double>(r.S.RootNodes[i]);
    else if (opt.HistoryFlag != 0) {
      const double h = r.S.History[side][FlatIndex(m.X, m.Y)][m.Dir];
      k += HISTORY_WEIGHT * h / (h + HISTORY_HALF);
    }
    rank[i] = k;
    order[i] = i;
  }

  // Step 7. Search the moves best first: the first with the whole window,
  // the others with a null window, at reduced depth when late and quiet,
  // again in full only when they beat alpha.
  const double alphaIn = alpha;
  const int nullWindow = NullWindowTop(alpha) == beta ? 1 : 0;
  double best = LOW_INIT_VALUE;
  int bestIndex = -1;
  int nodeExact = 1;
  for (int k = 0; k < n; ++k) {
    // The first move by selection, as it cuts off most often; the rest
    // sorted once when it did not. Equal ranks go by scan order, so the
    // order is the same on every run.
    if (k == 0) {
      int pick = 0;
      for (int j = 1; j < n; ++j)
        if (rank[order[j]] > rank[order[pick]]) pick = j;
      std::swap(order[0], order[pick]);
    } else if (k == 1) {
      std::sort(order + 1, order + n, [&rank](int a, int b) {
        return rank[a] > rank[b] || (rank[a] == rank[b] && a < b);
      });
    }
    const int c = order[k];
    // The next child's entry is read before its move is made: fetch it
    // while this one is searched.
    if (k >= 1 && k + 1 < n && opt.TableFlag != 0 && here.KeepsAll[order[k + 1]] == 1)
      PrefetchChildEntry(r, pos, key, here.Moves[order[k + 1]]);

    // A late quiet move of a null-window node near the horizon is left out
    // when enough moves came before it, or when its static value is so far
    // below alpha that the plies left cannot make it up. What it might have
    // found is unknown, so the node is no longer exact.
    const int quiet = k > 0 && here.EndFlags[c] == 0 && here.KeepsAll[c] == 1 &&
                      rank[c] < RANK_COUNTER && nullWindow != 0 && best > LOW_INIT_VALUE;
    if (quiet != 0 && depth <= PRUNING_MAX_DEPTH) {
      if ((opt.LateMovePruningFlag != 0 && k >= LATE_MOVE_COUNT[depth]) ||
          (opt.FutilityFlag != 0 && -here.Values[c] + FUTILITY_MARGIN[depth] <= alpha &&
           std::fabs(alpha) < EXACT_VALUE_SCALE)) {
        nodeExact = 0;
        continue;
      }
    }

    double v;
    int childExact = 1;
    const int evaluatedBefore = EvalCount;
    if (k == 0 && firstDone != 0 && SameMove(here.Moves[c], tableMove) == 1) {
      v = firstValue;
      childExact = firstExact;
    } else if (here.EndFlags[c] != 0) {
      v = -here.Values[c];
    } else if (k == 0 || opt.PvsFlag == 0) {
      v = SearchChild(r, pos, key, ply, c, depth - 1, alpha, beta, childExact);
    } else {
      int reduction = 0;
      if (opt.ReductionsFlag != 0 && k >= REDUCTION_MIN_MOVES && depth >= REDUCTION_MIN_DEPTH &&
          here.KeepsAll[c] == 1 && rank[c] < RANK_COUNTER) {
        reduction = k >= DEEP_REDUCTION_MOVES && depth >= DEEP_REDUCTION_MIN_DEPTH ? 2 : 1;
        if (opt.LogReductionsFlag != 0) reduction = Max(reduction, LogReduction(depth, k));
        // The reduced search never starts below the horizon.
        reduction = Min(reduction, depth - 1);
      }
      const double nullBeta = NullWindowTop(alpha);
      const int full = depth - 1;
      v = SearchChild(r, pos, key, ply, c, full - reduction, alpha, nullBeta, childExact);
      if (v > alpha && reduction > 0 && r.Stopped == 0)
        v = SearchChild(r, pos, key, ply, c, full, alpha, nullBeta, childExact);
      if (v > alpha && v < beta && r.Stopped == 0)
        v = SearchChild(r, pos, key, ply, c, full, alpha, beta, childExact);
    }
    if (r.Stopped != 0) {
      exact = 0;
      return 0.0;
    }
    if (ply == 0) r.S.RootNodes[c] = EvalCount - evaluatedBefore;
    nodeExact &= childExact;
    if (v > best) {
      best = v;
      bestIndex = c;
      if (ply == 0) {
        r.PartialFlag = 1;
        r.PartialBest = here.Moves[c];
        r.PartialValue = v;
      }
      if (v > alpha) alpha = v;
    }
    if (v >= beta) {
      // Step 8. A cut-off: remember the move for the siblings of this node
      // and for this side elsewhere in the tree.
      if (here.EndFlags[c] == 0 && here.KeepsAll[c] == 1)
        RememberCutOff(r, here, side, before, here.Moves[c], depth);
      break;
    }
  }
  if (bestIndex < 0) bestIndex = order[0];
  exact = nodeExact;
  StoreNode(r, key, best, depth, alphaIn, beta, nodeExact, &here.Moves[bestIndex]);
  if (ply == 0 && best > alphaIn) r.RootBest = here.Moves[bestIndex];
  return best;
}

// keep: go on with what the table holds when the last search was timed
// too, with the same weights on the same board.
void BeginSearch(StrongSearcher& s, const Position& root, const WeightSet& w, int keep) {
  const BoardTables* tables = &TablesOf(root);
  if (keep != 0 && s.KeptFlag != 0 && s.KeptTables == tables &&
      std::memcmp(&s.KeptWeights, &w, sizeof w) == 0)
    ContinueTableSearch(s.Table);
  else
    BeginTableSearch(s.Table);
  s.KeptFlag = keep;
  s.KeptWeights = w;
  s.KeptTables = tables;
  std::memset(s.History, 0, sizeof s.History);
  for (StrongPly& p : s.Plies) p.Killers[0] = p.Killers[1] = Move{PASS_MOVE, -1, -1, -1};
  for (auto& side : s.CounterMoves)
    for (auto& cell : side)
      for (Move& m : cell) m = Move{PASS_MOVE, -1, -1, -1};
}

// One iteration at depth from the root bound to ply 0, within an
// aspiration window around the last value when there is one.
double SearchRoot(Run& r, Position& root, const EvalSums& sums, uint64_t key, int depth,
                  int havePrevious, double previous, int& exact) {
  double delta = std::fabs(previous) >= EXACT_WINDOW ? EXACT_WINDOW : WEIGHTED_WINDOW;
  const int windowed = r.Opt.AspirationFlag != 0 && havePrevious != 0 ? 1 : 0;
  double alpha = windowed != 0 ? previous - delta : -OPEN_BOUND;
  double beta = windowed != 0 ? previous + delta : OPEN_BOUND;
  for (int widenings = 0;; ++widenings) {
    BeginChildEvals(r.S.Plies[0].Context, root, sums);
    const double v = Search(r, root, sums, key, 0, depth, alpha, beta, exact);
    if (r.Stopped != 0 || (v > alpha && v < beta)) return v;
    if (alpha <= -OPEN_BOUND && beta >= OPEN_BOUND) return v;
    delta *= WINDOW_GROWTH;
    const int open = widenings + 1 >= MAX_WIDENINGS ? 1 : 0;
    if (v <= alpha) alpha = open != 0 ? -OPEN_BOUND : previous - delta;
    if (v >= beta) beta = open != 0 ? OPEN_BOUND : previous + delta;
  }
}

// How far Deepen goes: up to MaxDepth, stopping at an exact result when
// StopAtExact is 1, and when the iterations together have evaluated Budget
// positions when UseBudget is 1.
struct Deepening {
  int StopAtExact;
  int UseBudget;
  long long Budget;
  int MaxDepth;
};

StrongResult Deepen(StrongSearcher& s, const Position& position, const WeightSet& w,
                    const SearchLimits& limits, const Deepening& how) {
  if (position.SetupCount != 0 || GetNumMoves(position) == 0)
    ErrorExit("StrongSearch: Calling Error! No move left\n");
  const int timed = TimeIsSet(limits.Time);
  BeginSearch(s, position, w, timed != 0 && s.Options.KeepTableFlag != 0 ? 1 : 0);
  Position root = position;
  EvalSums sums;
  GatherEvalSums(root, sums);
  const uint64_t key = PositionKey(root);

  const TimePlan plan = PlanTime(limits.Time, ThinkingClock::now());
  // A time per move alone saves nothing for later moves: it is spent to
  // the deadline, and the iteration the deadline cuts short still counts.
  const int spendAll = limits.Time.MoveTimeMs > 0 && limits.Time.ClockLeftMs < 0 ? 1 : 0;
  const Move none{PASS_MOVE, -1, -1, -1};
  Run r{s,   w,  s.Options, limits.StopFlag, 0, plan.Hard, 0, 0, 0, 0, INT_MAX, none, 0, none,
        0.0, {}, {}};
  r.MoveBefore[0] = none;
  StrongResult result{Move{}, 0.0, 0, -1, 0, 0};
  double last = 0.0;
  double previous = 0.0;
  // Depth 0 is always searched, so that there is a move.
  const int maxDepth = Max(0, Min(how.MaxDepth, MAX_STRONG_DEPTH));
  for (int depth = 0; depth <= maxDepth; ++depth) {
    const auto begin = ThinkingClock::now();
    // Depth 0 always completes, so that there is a move to play.
    r.DeadlineFlag = timed != 0 && depth > 0 ? 1 : 0;
    r.NextPoll = depth > 0 ? 0 : INT_MAX;
    // A budget without a time cuts the iteration short where it runs out;
    // with a time, the time rules.
    if (how.UseBudget != 0 && timed == 0) {
      const long long left = how.Budget - result.Positions;
      r.BudgetStop = left < INT_MAX ? static_cast<int>(left) : INT_MAX;
    }
    EvalCount = 0;
    r.PartialFlag = 0;
    int exact = 0;
    const double v = SearchRoot(r, root, sums, key, depth, depth > 0 ? 1 : 0, -result.Value, exact);
    result.Positions += EvalCount;
    if (r.Stopped != 0) {
      // A budget that runs out ends the thinking as planned, not as a stop.
      result.StoppedFlag = r.BudgetHit != 0 ? 0 : 1;
      if (r.DeadlineHit != 0 && r.PartialFlag != 0 && depth > 0) {
        result.BestMove = r.PartialBest;
        result.BestMove.Type = NORMAL_MOVE;
        result.Value = -r.PartialValue;
        result.ExactFlag = 0;
      }
      break;
    }
    result.BestMove = r.RootBest;
    result.BestMove.Type = NORMAL_MOVE;
    result.Value = -v;
    result.ExactFlag = exact;
    result.Depth = depth;
    previous = last;
    last = std::chrono::duration<double>(ThinkingClock::now() - begin).count();
    if (how.StopAtExact != 0 && exact != 0) break;
    if (spendAll != 0) {
      if (ThinkingClock::now() >= plan.Target) break;
    } else if (timed != 0) {
      if (NextDepthFits(plan, PredictNextDepth(last, previous)) == 0) break;
    } else if (how.UseBudget != 0 && result.Positions >= how.Budget) {
      break;
    }
  }
  return result;
}
}  // namespace

std::unique_ptr<StrongSearcher> MakeStrongSearcher(int hashMb) {
  std::unique_ptr<StrongSearcher> s(new StrongSearcher);
  s->Plies.resize(MAX_STRONG_DEPTH + 2);
  ResizeTable(s->Table, hashMb);
  return s;
}

StrongSearcher& GameStrongSearcher(int hashMb) {
  static std::unique_ptr<StrongSearcher> searcher;
  static int madeMb = 0;
  if (searcher == nullptr || madeMb != hashMb) {
    searcher.reset();
    searcher = MakeStrongSearcher(hashMb);
    madeMb = hashMb;
  }
  return *searcher;
}

long long StrongLevelBudget(int level, const Position& p) {
  const long long n = GetNumMoves(p);
  return DeepeningBudget(level) * std::max(n * n, STRONG_BUDGET_LEAST_SQUARE) /
         STRONG_BUDGET_DIVISOR;
}

StrongResult StrongSearch(StrongSearcher& searcher, const Position& position, const WeightSet& w,
                          const SearchLimits& limits) {
  return Deepen(searcher, position, w, limits,
                Deepening{1, 1, limits.PositionBudget, limits.MaxDepth});
}

double StrongSearchAtDepth(StrongSearcher& searcher, const Position& position, const WeightSet& w,
                           int depth, Move& bestMove, int& exactFlag) {
  SearchLimits limits;
  const StrongResult r = Deepen(searcher, position, w, limits, Deepening{0, 0, 0, depth});
  bestMove = r.BestMove;
  exactFlag = r.ExactFlag;
  return r.Value;
}
