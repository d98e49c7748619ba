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
// late move reductions and null moves. The stored move is searched before
// the other children are evaluated, and at the horizon the move that cut
// off before is tried before the scan. A time per move alone is spent to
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
// values (the reductions, the prunings of late moves and null moves, and
// stored entries of other depths), so that the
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
  int PvsFlag = 1;              // null windows after the first move
  int AspirationFlag = 0;       // windows around the last depth's value
  int NullMoveFlag = 1;         // a pass searched shallower proves a cut-off
  int LogReductionsFlag = 1;    // reductions growing with depth and move number
  int LateMovePruningFlag = 1;  // late quiet moves near the horizon left out
  int FutilityFlag = 1;         // quiet moves far below alpha near the horizon left out
  int CounterMoveFlag = 1;      // the refutation of the opponent's last move early
  int RootNodesFlag = 1;        // root moves by the size of their last trees
  int HorizonFirstFlag = 1;     // at the horizon the stored move and killer tried first
  int TableMoveFirstFlag = 1;   // the stored move searched before the other children are evaluated
  // A timed search keeps what the timed search before it stored, with the
  // same weights on the same board: a game's moves search the same trees.
  int KeepTableFlag = 1;
};

// What the search may spend. A position budget, as a chess engine's node
// limit: one ply deeper while all depths together evaluated fewer than
// PositionBudget positions, and the depth that reaches it is cut short
// there, its best move among those searched in full played (0: one search
// at depth 0). With a time set, the time rules instead. A search is also
// stopped, at once, when *StopFlag becomes non-zero.
struct SearchLimits {
  long long PositionBudget = 0;
  ThinkingTime Time;
  int MaxDepth = MAX_STRONG_DEPTH;
  const StopFlagType* StopFlag = nullptr;
};

// The position budget of a level for the strong engine in position p, as
// many positions as the classic engine spends there on average at that
// level. The classic one deepens while its last depth stayed under the
// level's budget (DeepeningBudget), so its final depth overshoots it by
// its growth per ply, which rises with the number of moves: measured at
// level 100000 it spends about 2.3 budgets a move on 11x5 and 9 on 15x9.
// The strong engine gets max(2, n * n / 600) budgets for n moves, which
// gives it the same count per move on both boards. 0 up to full strength.
long long StrongLevelBudget(int level, const Position& p);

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
// carries over from one search to the next but the memory, and the table
// from one timed search to the next when KeepTableFlag is set.
struct StrongSearcher {
  std::vector<StrongPly> Plies;
  TranspositionTable Table;
  // History[side][source cell][direction]: how often and how deep the move
  // caused a cut-off in this search.
  int History[2][MAX_CELLS][6];
  // CounterMoves[side][source cell][direction] of the opponent's last
  // move: this side's move that last refuted it in this search.
  Move CounterMoves[2][MAX_CELLS][6];
  // RootNodes[i]: the positions the root's move i took at the last depth.
  int RootNodes[MAX_MOVES];
  // The weights and board of the last search when it was timed and kept
  // its table (KeptFlag 1), for the next to go on from.
  int KeptFlag = 0;
  WeightSet KeptWeights;
  const BoardTables* KeptTables = nullptr;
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
