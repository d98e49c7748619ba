#include "engine/search.h"

#include <cstdio>
#include <cstdlib>

#include "base/support.h"
#include "engine/evaluate.h"
#include "engine/progress.h"
#include "engine/stop.h"
#include "rules/movegen.h"

namespace {
// Level d serves the node searched with remaining depth d, so the nodes on
// the current path never overwrite each other: its move list, the value,
// EndFlag and feature sums of each child, whether its move removes nothing, the evaluation context
// of its children, and the one child it searches at a time, made whole only then. The positions and
// moves are allocated once, on the first search, and kept to the end.
Position* TmpPositions[MAX_SEARCH_DEPTH + 1];
Move* TmpMoves[MAX_SEARCH_DEPTH + 1];
int BuffersReady = 0;
double TmpValues[MAX_SEARCH_DEPTH + 1][MAX_MOVES];
int TmpEndFlags[MAX_SEARCH_DEPTH + 1][MAX_MOVES];
int TmpRemovesNothing[MAX_SEARCH_DEPTH + 1][MAX_MOVES];
EvalSums TmpSums[MAX_SEARCH_DEPTH + 1][MAX_MOVES];
ChildEvalContext TmpContexts[MAX_SEARCH_DEPTH + 1];

void AllocateBuffers() {
  for (int d = 0; d <= MAX_SEARCH_DEPTH; ++d) {
    TmpPositions[d] = static_cast<Position*>(std::malloc(sizeof(Position)));
    if (TmpPositions[d] == nullptr)
      ErrorExit("GetBestMove: Error: malloc for TmpPositions failed!\n");
    TmpMoves[d] = static_cast<Move*>(std::malloc(MAX_MOVES * sizeof(Move)));
    if (TmpMoves[d] == nullptr) ErrorExit("GetBestMove: Error: malloc for TmpMoves failed!\n");
  }
  BuffersReady = 1;
}

void CopyMove(const Move& from, Move& to) {
  to.X = from.X;
  to.Y = from.Y;
  to.Dir = from.Dir;
}

// The ordering of the search: the first five entries of order hold the
// indices of the five smallest values in ascending order, equal ones in
// index order.
template <typename ValueOf>
void SortByValue(int n, ValueOf value, int* order) {
  order[0] = 0;
  for (int i = 1; i < n; ++i) {
    int j = Min(i - 1, 4);
    const double v = value(i);
    if (value(order[j]) > v) {
      order[i] = order[j];
      while (j > 0 && value(order[j - 1]) > v) {
        order[j] = order[j - 1];
        --j;
      }
      order[j] = i;
    } else {
      order[i] = i;
    }
  }
}

double SearchNode(Position& position, const EvalSums& sums, int depth, double Treshold,
                  const WeightSet& w, int ToplevelFlag, Move& bestMove, int& exactFlag);
}  // namespace

void SortPositions(int n, const Position* positions, int* order) {
  SortByValue(
      n, [positions](int i) { return positions[i].Value; }, order);
}

double GetBestMove(const Position& position, int depth, double Treshold, const WeightSet& w,
                   int ToplevelFlag, Move& bestMove, int& exactFlag) {
  if (depth < 0 || depth > MAX_SEARCH_DEPTH)
    ErrorExit("GetBestMove: Error: Search depth %i out of range 0 to %i!\n", depth,
              MAX_SEARCH_DEPTH);
  // The search makes moves on its own copy of the root and takes them back.
  static Position root;
  root = position;
  EvalSums sums;
  GatherEvalSums(root, sums);
  BeginChildEvals(TmpContexts[depth], root, sums);
  return SearchNode(root, sums, depth, Treshold, w, ToplevelFlag, bestMove, exactFlag);
}

namespace {
// GetBestMove on a position whose board has the feature sums given, with
// the evaluation context of its depth bound to it already. A child that
// removes nothing is searched on position itself, with its move taken
// back afterwards; position is as it was when the call returns.
double SearchNode(Position& position, const EvalSums& sums, int depth, double Treshold,
                  const WeightSet& w, int ToplevelFlag, Move& bestMove, int& exactFlag) {
  // Step 1. The buffers, once.
  if (BuffersReady == 0) AllocateBuffers();

  Move* moves = TmpMoves[depth];
  double* values = TmpValues[depth];
  int* endFlags = TmpEndFlags[depth];
  int* removesNothing = TmpRemovesNothing[depth];
  EvalSums* childSums = TmpSums[depth];
  ChildEvalContext& context = TmpContexts[depth];

  // Step 2. The root starts out exact.
  if (ToplevelFlag == 1) exactFlag = 1;

  // Step 3. The moves, in scan order. At the horizon each move is
  // evaluated as it is generated and the first cut-off ends the loop, so
  // the moves after it are never generated. Elsewhere every move is listed
  // and its child evaluated.
  int n;
  if (depth == 0) {
    HorizonResult horizon;
    n = EvaluateHorizon(context, w, Treshold, LOW_INIT_VALUE, horizon);
    if (horizon.AllExact == 0) exactFlag = 0;
    if (n > 0) {
      if (horizon.Cut == 1) return LOW_INIT_VALUE;
      if (ToplevelFlag == 1) CopyMove(horizon.BestMove, bestMove);
      return -horizon.Best;
    }
  } else {
    n = EvaluateChildren(context, w, moves, childSums, values, endFlags, removesNothing);
  }

  // Step 4. No move: the side to move passes, which costs one ply.
  Position& child = TmpPositions[depth][0];
  if (n == 0) {
    if (ToplevelFlag == 1 || position.EndFlag == 1)
      ErrorExit("GetBestMove: Calling Error! No move left\n");
    if (depth == 0) {
      exactFlag = 0;
      return -position.Value;
    }
    DoPassMove(position, child);
    BeginChildEvalsAfterPass(TmpContexts[depth - 1], context, child, sums);
    return -SearchNode(child, sums, depth - 1, OPEN_BOUND, w, 0, bestMove, exactFlag);
  }

  // Step 5. An interior node: every child was evaluated with its move;
  // search the most promising first. Children where neither side can move
  // keep their exact value. A child is made whole only when it is searched.
  int order[MAX_MOVES];
  RemovedStacks removed;
  SortByValue(
      n, [values](int i) { return values[i]; }, order);

  double best = LOW_INIT_VALUE;
  int bestIndex = 0;
  int cutFlag = 0;
  double cutValue = 0.0;
  for (int k = 0; k < n && cutFlag == 0; ++k) {
    // A stop leaves through every level at once; the result is thrown away.
    if (StopIsRequested(SearchStopFlag)) return LOW_INIT_VALUE;
    const int c = order[k];
    double v;
    if (endFlags[c] != 0) {
      v = -values[c];
    } else {
      // The context of this depth is done with position: every child has
      // been evaluated.
      Position& made = removesNothing[c] == 1 ? position : child;
      MoveUndo undo;
      if (removesNothing[c] == 1) {
        MakeMoveThatRemovesNothing(position, moves[c], undo);
        removed.Count = 0;
      } else {
        DoMoveCountingRemovals(position, moves[c], child, &removed);
      }
      made.Value = values[c];
      made.EndFlag = 0;
      BeginChildEvalsAfterMove(TmpContexts[depth - 1], context, moves[c], removed, made,
                               childSums[c]);
      v = SearchNode(made, childSums[c], depth - 1, -best, w, 0, bestMove, exactFlag);
      if (removesNothing[c] == 1) TakeBackMove(position, moves[c], undo);
    }
    if (v >= Treshold) {
      cutFlag = 1;
      cutValue = v;
      if (ToplevelFlag == 1) PrintDiagnostic("Error: ToplevelFlag=TRUE && ABOrt!!!\n");
    } else if (v > best) {
      best = v;
      bestIndex = c;
    }
  }
  if (ToplevelFlag == 1) CopyMove(moves[bestIndex], bestMove);
  if (cutFlag == 0) return -best;

  // A root call has the open bound and cannot be cut off; say so loudly if
  // it happens all the same.
  if (ToplevelFlag != 0) {
    PrintDiagnostic("BAD RET VALUE: LOW_INIT_VALUE && TOPLEVELFLAG=TRUE\n");
    PrintDiagnostic("Value:%f, BestValue:%f, NumMoves:%i, Treshold:%f\n", cutValue, best, n,
                    Treshold);
    PrintDiagnosticBoard(position);
  }
  return LOW_INIT_VALUE;
}
}  // namespace
