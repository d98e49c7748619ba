/*
 * Tests a single computer half-move of the classic engine, DoComputerMove, first on small
 * positions with a known outcome and then in whole games. The small cases fill the output
 * arguments with wrong values beforehand, which shows both what a placement, a move or a pass
 * writes and what it leaves alone. The whole games feed each resulting position into the next
 * half-move, carry the search depth along, and hold every proved value against the final score.
 */
#include "engine/computer_move.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "engine/deepening.h"
#include "engine/evaluate.h"
#include "engine/search.h"
#include "engine_board.h"
#include "rules/end_of_game.h"
#include "rules/game_history.h"
#include "rules/movegen.h"
#include "rules/notation.h"
#include "rules/validation.h"

namespace {
using namespace engine_test;

WeightSet FullStrength() {
  WeightSet w;
  SetLevel(1000, w);
  return w;
}

// Numbers beyond the coordinates of the boards used here, so a field that was not written can be
// told from one that was.
const Move UNTOUCHED{42, 43, 44, 45};

// The stone placed follows from the number still to be placed: with 1 left it is White's, with 2
// left a life stone. With one empty space the choice is forced, and nothing is evaluated.
TEST(DoComputerMove, PlacesASetupStone) {
  UseBoard(11, 5);
  struct Case {
    int setupCount, owner;
  } cases[] = {{1, WHITE}, {2, LIFE}};
  for (const Case& c : cases) {
    Position p;
    GenerateEmptyStartPosition(p, CurrentBoardShape());
    FillEmptySpaces(p, "B");
    SetCell(p, 2, 0, ".");  // C5, the only empty space
    p.SetupCount = c.setupCount;
    Position next;
    ComputerMoveKind kind = COMPUTER_PASSES;
    Move m = UNTOUCHED;
    EvalCount = 0;
    EXPECT_EQ(DoComputerMove(p, 0, FullStrength(), next, kind, m), 1);
    EXPECT_EQ(kind, COMPUTER_PLACES);
    EXPECT_EQ(m.X, 2);
    EXPECT_EQ(m.Y, 0);
    EXPECT_EQ(m.Type, UNTOUCHED.Type);
    EXPECT_EQ(m.Dir, UNTOUCHED.Dir);
    EXPECT_EQ(next.Board[2][0].Owner, c.owner);
    // Even from a count of 2 the setup ends at once, since no space is left for the second stone.
    EXPECT_EQ(next.SetupCount, 0);  // the board is full
    EXPECT_EQ(EvalCount, 0);
  }
}

// The White stack of 2 on D3 can only move onto the life stone on F3, which
// ends the game with White three stones up.
TEST(DoComputerMove, SearchesAStackMove) {
  UseBoard(11, 5);
  for (int depth : {0, 1, 4}) {
    Position p = PositionFromPicture(R"(
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  W2 L  L  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .)");
    Position next;
    ComputerMoveKind kind = COMPUTER_PASSES;
    Move m = UNTOUCHED;
    EXPECT_EQ(DoComputerMove(p, depth, FullStrength(), next, kind, m), 1);
    EXPECT_EQ(kind, COMPUTER_MOVES);
    // X counts columns from A and Y counts rows from the top, so 3 and 2 mean D3 on a board of
    // five rows.
    EXPECT_EQ(m.X, 3);
    EXPECT_EQ(m.Y, 2);
    EXPECT_EQ(m.Dir, 0);
    EXPECT_EQ(m.Type, UNTOUCHED.Type);
    // The search also writes the flag into the position it was given, so a caller who needs that
    // position unchanged has to keep a copy.
    EXPECT_EQ(p.ExactFlag, 1);
    EXPECT_EQ(next.ExactFlag, 1);
    EXPECT_EQ(next.Value, -3000.0);  // seen from Black, who moves next
    EXPECT_EQ(next.ActivePlayer, BLACK);
    EXPECT_EQ(next.Board[5][2].Height, 3);
  }
}

// A pass returns 0, hands the turn over and only turns the sign of the stored value: 0.25 for
// White becomes -0.25 for Black. The exact flag is kept, and neither the move nor the given
// position is touched.
TEST(DoComputerMove, PassesWhenBlocked) {
  UseBoard(11, 5);
  Position p = PositionFromPicture(WHITE_BLOCKED);
  p.Value = 0.25;
  p.ExactFlag = 1;
  const Position before = p;
  Position next;
  ComputerMoveKind kind = COMPUTER_MOVES;
  Move m = UNTOUCHED;
  EvalCount = 0;
  EXPECT_EQ(DoComputerMove(p, 3, FullStrength(), next, kind, m), 0);
  EXPECT_EQ(kind, COMPUTER_PASSES);
  EXPECT_TRUE(SamePosition(p, before));
  Position expected = before;
  expected.ActivePlayer = BLACK;
  expected.Value = -0.25;
  EXPECT_TRUE(SamePosition(next, expected));
  EXPECT_EQ(m.Type, UNTOUCHED.Type);
  EXPECT_EQ(m.X, UNTOUCHED.X);
  EXPECT_EQ(m.Y, UNTOUCHED.Y);
  EXPECT_EQ(m.Dir, UNTOUCHED.Dir);
  EXPECT_EQ(EvalCount, 0);
}

TEST(DoComputerMoveDeathTest, RefusesASetupWithoutAnEmptySpace) {
  UseBoard(11, 5);
  Position p;
  GenerateEmptyStartPosition(p, CurrentBoardShape());
  FillEmptySpaces(p, "W");
  p.SetupCount = 1;
  Position next;
  ComputerMoveKind kind;
  Move m{};
  // The statement runs in a child process, since it ends the program. The message is matched as a
  // regular expression against stderr, which is why its brackets are escaped.
  EXPECT_EXIT(DoComputerMove(p, 0, FullStrength(), next, kind, m), ::testing::ExitedWithCode(1),
              "DoComputerMove: Error: In setup mode and no moves left! \\(bug in program\\)\n");
}

// One self-play game. A setupMode of 1 starts from a random position, any other value from an
// empty board with the setup still to be played.
struct SelfPlay {
  int xDim, yDim, setupMode, level;
  unsigned seed;
};

class WholeGame : public ::testing::TestWithParam<SelfPlay> {};

// The computer plays both sides, deepened as in the game: the search depth
// carries over from move to move and grows while an attempt stays below
// the level's budget.
TEST_P(WholeGame, RunsToTheEnd) {
  const SelfPlay& g = GetParam();
  UseBoard(g.xDim, g.yDim);
  std::srand(g.seed);
  WeightSet w;
  SetLevel(g.level, w);
  Position cur, next;
  if (g.setupMode == 1)
    GenerateRandomStartPosition(cur, CurrentBoardShape());
  else
    GenerateEmptyStartPosition(cur, CurrentBoardShape());
  // The letters and digits reach just as far as the largest board below, 15 by 9.
  const std::regex placementForm("[A-O][1-9]");
  const std::regex stackMoveForm("[A-O][1-9]-[A-O][1-9]");
  int searchDepth = 0;
  int halfMoves = 0;
  // Values of searched moves that were proved exact, seen from the side to
  // move next.
  std::vector<std::pair<int, double>> exactResults;
  while (IsEndPosition(cur) == 0) {
    // Checked before each half-move, so a game that never ended would fail here instead of looping
    // forever.
    ASSERT_LT(halfMoves, MAX_HALF_MOVES);
    ComputerMoveKind kind;
    Move m{};
    int n = 0;
    // Each deeper attempt starts again from the same cur and overwrites n, next, kind and m, so
    // after the deepening they all belong to the last and deepest search.
    searchDepth = DeepenSearch(g.level, searchDepth, [&](int depth) {
                    n = DoComputerMove(cur, depth, w, next, kind, m);
                    return next.ExactFlag;
                  }).Depth;
    // The setup has to be asked about first, because a placement returns 1 just as a stack move
    // may.
    const ComputerMoveKind expectedKind = cur.SetupCount != 0 ? COMPUTER_PLACES
                                          : n > 0             ? COMPUTER_MOVES
                                                              : COMPUTER_PASSES;
    ASSERT_EQ(kind, expectedKind);
    const std::string text = kind == COMPUTER_PASSES ? "" : MoveText(cur, m);
    if (kind == COMPUTER_PLACES) {
      ASSERT_TRUE(std::regex_match(text, placementForm)) << text;
    } else if (kind == COMPUTER_MOVES) {
      ASSERT_TRUE(std::regex_match(text, stackMoveForm)) << text;
    }
    ASSERT_LE(searchDepth, MAX_SEARCH_DEPTH);
    if (cur.SetupCount == 0 && n > 0) {
      MoveFault fault;
      // The move is checked against cur, before next replaces it, as the stack still stands on its
      // starting space there.
      ASSERT_EQ(MoveIsOk(cur, m, cur.Board[m.X][m.Y].Height, fault), 1)
          << text << MoveFaultText(fault);
      if (next.ExactFlag == 1) exactResults.push_back({next.ActivePlayer, next.Value});
    }
    cur = next;
    ++halfMoves;
  }
  // A proved result is what the game then came to.
  int white, black;
  GetScore(cur, white, black);
  // Exact values count 1000 for each stone: if White ends with 7 stones and Black with 4, a value
  // seen from White must be 3000 and one seen from Black -3000. This also fails if later play
  // gives away a proved result.
  for (const auto& [side, value] : exactResults)
    EXPECT_EQ(value, 1000.0 * (side == WHITE ? white - black : black - white));
}

// The boards run from a single space to 15 by 9, with one taller than it is wide. Levels 800 and 0
// have no budget and search once per half-move, while 2000 deepens until 1000 positions are
// reached.
INSTANTIATE_TEST_SUITE_P(Boards, WholeGame,
                         ::testing::Values(SelfPlay{1, 1, 0, 2000, 1}, SelfPlay{1, 1, 1, 2000, 2},
                                           SelfPlay{2, 1, 0, 2000, 3}, SelfPlay{3, 3, 0, 3000, 4},
                                           SelfPlay{3, 3, 1, 3000, 5}, SelfPlay{5, 3, 0, 5000, 6},
                                           SelfPlay{6, 4, 1, 5000, 7}, SelfPlay{11, 5, 0, 5000, 8},
                                           SelfPlay{11, 5, 1, 5000, 9},
                                           SelfPlay{11, 6, 0, 2000, 10},
                                           SelfPlay{4, 9, 1, 2000, 11},
                                           SelfPlay{15, 9, 0, 2000, 12},
                                           SelfPlay{15, 9, 1, 2000, 13},
                                           SelfPlay{11, 5, 0, 800, 14}, SelfPlay{11, 5, 1, 0, 15}));

}  // namespace
