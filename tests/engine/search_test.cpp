#include "engine/search.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/computer_move.h"
#include "engine/evaluate.h"
#include "engine/progress.h"
#include "engine/stop.h"
#include "engine_board.h"
#include "played_positions.h"
#include "rules/end_of_game.h"
#include "rules/movegen.h"

namespace {
using namespace engine_test;

std::vector<int> Sorted(const std::vector<double>& values) {
  std::vector<Position> positions(values.size());
  for (size_t i = 0; i < values.size(); ++i) positions[i].Value = values[i];
  // Starting from -1 makes any entry that SortPositions leaves unwritten show up in the
  // comparison.
  std::vector<int> order(values.size(), -1);
  SortPositions(static_cast<int>(values.size()), positions.data(), order.data());
  return order;
}

// The tail after the fifth entry is checked too: it lists entries as they miss or drop out of the
// best five. In the first case 9 leaves when 2 arrives, 8 never enters, 7 leaves for 0 and 5 for
// 4, giving indices 2, 6, 4, 0.
TEST(SortPositions, KeepsTheFiveSmallestInOrder) {
  struct Case {
    std::vector<double> values;
    std::vector<int> order;
  } cases[] = {
      {{5, 3, 9, 1, 7, 2, 8, 0, 4}, {7, 3, 5, 1, 8, 2, 6, 4, 0}},
      {{4}, {0}},
      {{2, 1}, {1, 0}},
      {{3, 2, 1, 0}, {3, 2, 1, 0}},
      // Equal values keep their generation order.
      {{1, 1, 1, 0, 1, 1, 1}, {3, 0, 1, 2, 4, 5, 6}},
      // Beyond the fifth entry nothing is sorted.
      {{0, 1, 2, 3, 4, 9, 8, 7}, {0, 1, 2, 3, 4, 5, 6, 7}},
      {{9, 8, 7, 6, 5, 4}, {5, 4, 3, 2, 1, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(Sorted(c.values), c.order);
}

// The plain negamax the search must agree with: the same child order,
// passes and exact rules, but every child searched in full.
double Negamax(const Position& p, int depth, const WeightSet& w, int top, Move& best, int& exact) {
  std::vector<Move> moves(MAX_MOVES);
  const int n = GetPossibleMoves(p, moves.data());
  // Only the root sets the flag; deeper levels share the reference and can only clear it, so a
  // single non-final horizon anywhere in the tree leaves it 0.
  if (top) exact = 1;
  if (n == 0) {
    if (depth == 0) {
      exact = 0;
      return -p.Value;
    }
    // Value is seen from the side to move, so it changes sign with the player. Passing 0 for top
    // keeps the recursion from resetting exact or writing best.
    Position pass = p;
    pass.ActivePlayer = 1 - pass.ActivePlayer;
    pass.Value = -pass.Value;
    return -Negamax(pass, depth - 1, w, 0, best, exact);
  }
  std::vector<Position> children(n);
  for (int i = 0; i < n; ++i) {
    DoMove(p, moves[i], children[i]);
    // The evaluation must stand first in the condition: with the operands swapped,
    // short-circuiting would skip it above the horizon, where the sort reads the children's
    // values.
    if (EvaluatePosition(children[i], w) == 0 && depth == 0) exact = 0;
  }
  std::vector<int> order(n);
  // Order decides which of several equal moves is kept, so it has to match the search: generation
  // order at the horizon, lowest Value for the opponent first above it.
  if (depth == 0)
    for (int i = 0; i < n; ++i) order[i] = i;
  else
    SortPositions(n, children.data(), order.data());
  double bestValue = LOW_INIT_VALUE;
  int bestIndex = 0;
  for (int k = 0; k < n; ++k) {
    const Position& child = children[order[k]];
    double v;
    if (depth == 0 || child.EndFlag != 0)
      v = -child.Value;
    else
      v = Negamax(child, depth - 1, w, 0, best, exact);
    // The strict comparison keeps the earlier of equal children. order[k] turns the sorted rank
    // back into an index into moves.
    if (v > bestValue) {
      bestValue = v;
      bestIndex = order[k];
    }
  }
  if (top) best = moves[bestIndex];
  return -bestValue;
}

class AgainstNegamax : public ::testing::TestWithParam<PlayedGame> {};

TEST_P(AgainstNegamax, FindsTheSameValueAndMove) {
  const PlayedGame& g = GetParam();
  WeightSet sets[3];
  SetLevel(1000, sets[0]);
  FillWeightSet(sets[1], AB_WEIGHT_VALUES[0]);
  FillWeightSet(sets[2], AB_WEIGHT_VALUES[1]);
  for (const WeightSet& w : sets) {
    for (const Position& start : PlayedPositions(g, w)) {
      for (int depth = 0; depth <= g.maxDepth; ++depth) {
        Position p = start;
        Move ab{-1, -1, -1, -1}, ref{-1, -1, -1, -1};
        int refExact = -1;
        EvalCount = 0;
        const double refValue = Negamax(p, depth, w, 1, ref, refExact);
        const int refCount = EvalCount;
        EvalCount = 0;
        const double value = GetBestMove(p, depth, OPEN_BOUND, w, 1, ab, p.ExactFlag);
        ASSERT_EQ(value, refValue) << "depth " << depth;
        ASSERT_EQ(ab.X, ref.X);
        ASSERT_EQ(ab.Y, ref.Y);
        ASSERT_EQ(ab.Dir, ref.Dir);
        EXPECT_EQ(ab.Type, -1);  // the search does not write the type
        EXPECT_LE(EvalCount, refCount);
        // Cut-off children may only make the result more often exact.
        if (refExact == 1) {
          EXPECT_EQ(p.ExactFlag, 1);
        }
        Position untouched = start;
        untouched.ExactFlag = p.ExactFlag;
        EXPECT_TRUE(SamePosition(p, untouched));
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Games, AgainstNegamax,
                         ::testing::Values(PlayedGame{5, 3, 1, 4, 11}, PlayedGame{5, 3, 0, 4, 12},
                                           PlayedGame{7, 3, 1, 3, 13}, PlayedGame{6, 4, 0, 3, 14},
                                           PlayedGame{7, 5, 1, 2, 15}, PlayedGame{11, 5, 0, 1, 16},
                                           PlayedGame{15, 1, 1, 5, 17}, PlayedGame{3, 9, 1, 5, 18},
                                           PlayedGame{15, 2, 1, 2, 19},
                                           PlayedGame{15, 9, 1, 1, 20}));

WeightSet FullStrength() {
  WeightSet w;
  SetLevel(1000, w);
  return w;
}

// One move is left, from column 2, row 0 in direction 0, and it ends the game with 2000 for the
// mover.
Position LastMove() {
  UseBoard(11, 5);
  return PositionFromPicture(LAST_MOVE);
}

// A stop leaves a deep search at its root, after the root's own children
// were evaluated, without a word; the next search is whole again.
TEST(GetBestMove, AStopLeavesEveryLevelAtOnce) {
  UseBoard(11, 5);
  std::srand(5);
  Position p;
  GenerateRandomStartPosition(p, CurrentBoardShape());
  const int n = GetNumMoves(p);
  Move m{};
  testing::internal::CaptureStdout();
  SearchStopFlag = 1;
  EvalCount = 0;
  GetBestMove(p, 8, OPEN_BOUND, FullStrength(), 1, m, p.ExactFlag);
  SearchStopFlag = 0;
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(EvalCount, n);
  EvalCount = 0;
  GetBestMove(p, 2, OPEN_BOUND, FullStrength(), 1, m, p.ExactFlag);
  EXPECT_GT(EvalCount, n);
}

TEST(GetBestMove, AnEndOfTheGameIsExactAndNotSearchedFurther) {
  for (int depth : {0, 1, 5, MAX_SEARCH_DEPTH}) {
    Position p = LastMove();
    Move m{};
    EvalCount = 0;
    EXPECT_EQ(GetBestMove(p, depth, OPEN_BOUND, FullStrength(), 1, m, p.ExactFlag), -2000.0);
    EXPECT_EQ(p.ExactFlag, 1);
    EXPECT_EQ(EvalCount, 1) << depth;
    EXPECT_EQ(m.X, 2);
    EXPECT_EQ(m.Y, 0);
    EXPECT_EQ(m.Dir, 0);
  }
}

// After C5-D5 Black can still move G3 onto the life stone on K3, which
// ends the game level.
TEST(GetBestMove, OneNonFinalHorizonClearsTheExactFlag) {
  struct Case {
    int depth, exact;
  } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 1}};
  for (const Case& c : cases) {
    UseBoard(11, 5);
    Position p = PositionFromPicture(R"(
    .  .  W  B  L  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  B  L
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .)");
    Move m{};
    const double v = GetBestMove(p, c.depth, OPEN_BOUND, FullStrength(), 1, m, p.ExactFlag);
    EXPECT_EQ(p.ExactFlag, c.exact) << c.depth;
    // At depth 0 the value is only an estimate, since the game can go on; from depth 1 the level
    // result is proven.
    if (c.exact == 1) {
      EXPECT_EQ(v, 0.0);
    }
  }
}

// Moving the White stone on F3 onto either life stone gives mirror images
// of equal value: the first move in generation order stays.
TEST(GetBestMove, EqualValuesKeepTheEarlierMove) {
  UseBoard(11, 5);
  for (int depth = 0; depth <= 3; ++depth) {
    Position p = PositionFromPicture(R"(
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  L  W  L  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .)");
    Move m{};
    EvalCount = 0;
    GetBestMove(p, depth, OPEN_BOUND, FullStrength(), 1, m, p.ExactFlag);
    // Direction 0 survives only if both the sort and the choice of the best child leave ties in
    // generation order.
    EXPECT_EQ(m.Dir, 0) << depth;
    if (depth == 0) {
      EXPECT_EQ(EvalCount, 2);
    }
  }
}

// With a value of its own, which a pass at the horizon returns.
Position WhiteBlocked() {
  UseBoard(11, 5);
  Position p = PositionFromPicture(WHITE_BLOCKED);
  // A nonzero value makes the sign change on return visible.
  p.Value = 0.25;
  return p;
}

TEST(GetBestMove, APassAtTheHorizonReturnsTheStaticValue) {
  Position p = WhiteBlocked();
  Move m{};
  int exact = 1;
  EvalCount = 0;
  // The node is searched as an inner one, with 0 for the root flag, because a root without a move
  // is refused. exact starts at 1 so that its clearing can be seen.
  EXPECT_EQ(GetBestMove(p, 0, OPEN_BOUND, FullStrength(), 0, m, exact), -0.25);
  EXPECT_EQ(exact, 0);
  EXPECT_EQ(EvalCount, 0);
}

TEST(GetBestMove, APassCostsAPlyAndOpensTheBound) {
  // At depth 1 the pass leaves depth 0, just enough to evaluate Black's replies.
  for (int depth : {1, 2}) {
    Position p = WhiteBlocked();
    Move m{};
    int exact = 1;
    // The bound of the passing node is not handed on: Black's win by one
    // stone, 1000 for Black, would reach it.
    EXPECT_EQ(GetBestMove(p, depth, 500.0, FullStrength(), 0, m, exact), 1000.0);
    EXPECT_EQ(exact, 1);
  }
}

TEST(GetBestMove, AValueEqualToTheBoundCutsOff) {
  struct Case {
    // The mover's 2000 reaches the bounds 2000 and 1999, so the node gives up with LOW_INIT_VALUE,
    // which a maximising parent will not prefer. It stays below 2000.5, so the true value is
    // returned.
    double bound, value;
  } cases[] = {{2000.0, LOW_INIT_VALUE}, {1999.0, LOW_INIT_VALUE}, {2000.5, -2000.0}};
  for (int depth : {0, 1}) {
    for (const Case& c : cases) {
      Position p = LastMove();
      Move m{};
      int exact = 1;
      EXPECT_EQ(GetBestMove(p, depth, c.bound, FullStrength(), 0, m, exact), c.value);
    }
  }
}

// The board of the cut-off diagnostic goes to the printer the console
// installs; here one that names the stack on C5. Its text goes to the text
// printer, here standard output as at the console.
void PrintBoardMark(const Position& p) {
  std::printf("[board: C5 height %i]\n", p.Board[2][0].Height);
}
void PrintTextToStdout(const char* text) { std::fputs(text, stdout); }

TEST(GetBestMove, ReportsACutOffRoot) {
  Position p = LastMove();
  Move m{};
  SetDiagnosticBoardPrinter(PrintBoardMark);
  SetDiagnosticPrinter(PrintTextToStdout);
  testing::internal::CaptureStdout();
  const double v = GetBestMove(p, 1, 0.0, FullStrength(), 1, m, p.ExactFlag);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(v, LOW_INIT_VALUE);
  const std::string head =
      "Error: ToplevelFlag=TRUE && ABOrt!!!\n"
      "BAD RET VALUE: LOW_INIT_VALUE && TOPLEVELFLAG=TRUE\n"
      "Value:2000.000000, BestValue:-999999999.000000, NumMoves:1, Treshold:0.000000\n";
  SetDiagnosticBoardPrinter(nullptr);
  SetDiagnosticPrinter(nullptr);
  EXPECT_EQ(out, head + "[board: C5 height 1]\n");
}

TEST(GetBestMoveDeathTest, RefusesANodeWithoutAMove) {
  Move m{};
  int exact = 0;
  Position root = WhiteBlocked();
  // The statement runs in a child process, so its exit does not end the test program.
  EXPECT_EXIT(GetBestMove(root, 2, OPEN_BOUND, FullStrength(), 1, m, exact),
              ::testing::ExitedWithCode(1), "GetBestMove: Calling Error! No move left\n");
  Position ended = WhiteBlocked();
  // With EndFlag set, even an inner node may not pass; without it, the same position would be
  // searched as a pass.
  ended.EndFlag = 1;
  EXPECT_EXIT(GetBestMove(ended, 2, OPEN_BOUND, FullStrength(), 0, m, exact),
              ::testing::ExitedWithCode(1), "GetBestMove: Calling Error! No move left\n");
}

TEST(GetBestMoveDeathTest, RefusesADepthBeyondTheBuffers) {
  Move m{};
  int exact = 0;
  // These are the nearest depths outside the range; 0 and MAX_SEARCH_DEPTH themselves are
  // accepted.
  for (int depth : {MAX_SEARCH_DEPTH + 1, -1}) {
    Position p = LastMove();
    EXPECT_EXIT(GetBestMove(p, depth, OPEN_BOUND, FullStrength(), 1, m, exact),
                ::testing::ExitedWithCode(1), "out of range");
  }
}

}  // namespace
