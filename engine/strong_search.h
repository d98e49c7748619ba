#pragma once

#include <memory>
#include <vector>

#include "engine/evaluate.h"
#include "engine/stop.h"
#include "engine/time_limit.h"
#include "engine/transposition.h"
#include "engine/weights.h"
#include "rules/position.h"

// The strong engine: the classic engine's evaluation and weights under a
// search with two bounds. Negamax with principal variation search,
// iterative deepening that searches the previous depth's best line first,
// a transposition table, killer and history ordering, aspiration windows,
// late move reductions and null moves. A time per move alone is spent to
// its deadline, and the depth it cuts short still offers its best move.
//
// Depth counts as in the classic search: a node at depth 0 only evaluates
// its children. An exact result keeps its meaning, the game's outcome
// under best play: a node is exact only when every leaf behind its value
// was an end of the game, and such a value bounds the outcome whatever
// depth it came from, so reductions and stored entries keep it sound.

// Iterations go no deeper than this; the plies of the work buffers follow.
constexpr int MAX_STRONG_DEPTH = 60;

// Which techniques the search uses. Tests switch off the ones that change
// values (the reductions, and stored entries of other depths), so that the
// search must agree with a plain negamax; games between engines leave out
// one at a time to measure it. The aspiration windows are off in play: in
// such games they gained nothing on the standard board and lost on the
// largest one.
struct StrongOptions {
  int ReductionsFlag = 1;     // late move reductions
  int DeeperEntriesFlag = 1;  // stored values of deeper or exact searches cut off
  int TableFlag = 1;          // the transposition table at all
  int KillersFlag = 1;
  int HistoryFlag = 1;
  int PvsFlag = 1;         // null windows after the first move
  int AspirationFlag = 0;  // windows around the last depth's value
  int NullMoveFlag = 1;    // a pass searched shallower proves a cut-off
};

// What the search may spend. The level's rule: one ply deeper while the
// last depth evaluated fewer than PositionBudget positions (0: one search
// at depth 0). With a time set, the time rules instead. A search is also
// stopped, at once, when *StopFlag becomes non-zero.
struct SearchLimits {
  long long PositionBudget = 0;
  ThinkingTime Time;
  int MaxDepth = MAX_STRONG_DEPTH;
  const StopFlagType* StopFlag = nullptr;
};

struct StrongResult {
  Move BestMove;  // X, Y and Dir; Type NORMAL_MOVE
  // As GetBestMove returns it: seen from the side that moved into the
  // position, so minus the value for the side to move.
  double Value;
  int ExactFlag;
  int Depth;            // of the last completed iteration
  long long Positions;  // evaluated by all iterations together
  int StoppedFlag;      // a stop or the deadline cut the next iteration short
};

// The work buffers of one ply: the node's children as EvaluateChildren
// gives them, their evaluation context, and the one child made whole when
// its move removes stacks.
struct StrongPly {
  ChildEvalContext Context;
  Move Moves[MAX_MOVES];
  EvalSums Sums[MAX_MOVES];
  double Values[MAX_MOVES];
  int EndFlags[MAX_MOVES];
  int KeepsAll[MAX_MOVES];
  Position Child;
  Move Killers[2];
};

// What the strong engine keeps: its buffers, table and ordering counts,
// made once (MakeStrongSearcher) and passed to every search. Nothing in it
// carries over from one search to the next but the memory.
struct StrongSearcher {
  std::vector<StrongPly> Plies;
  TranspositionTable Table;
  // History[side][source cell][direction]: how often and how deep the move
  // caused a cut-off in this search.
  int History[2][MAX_CELLS][6];
  StrongOptions Options;
};

std::unique_ptr<StrongSearcher> MakeStrongSearcher(int hashMb = DEFAULT_HASH_MB);

// The searcher of the game and its analysis, made on first use (only a
// game with the strong engine pays for its memory) and made anew when the
// size of its table changes.
StrongSearcher& GameStrongSearcher(int hashMb);

// Searches position, which must be in the movement phase with a move for
// the side to move, by iterative deepening from depth 0. Deterministic for
// a given position, weights, budget and table size when no time is set.
// Leaves position as it was.
StrongResult StrongSearch(StrongSearcher& searcher, const Position& position, const WeightSet& w,
                          const SearchLimits& limits);

// One search at a fixed depth with an open window and no deepening, for
// the tests: the value as GetBestMove returns it, and the exact flag.
double StrongSearchAtDepth(StrongSearcher& searcher, const Position& position, const WeightSet& w,
                           int depth, Move& bestMove, int& exactFlag);
