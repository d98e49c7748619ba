#include "rules/movegen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "rules/life.h"
#include "rules/plain_rules.h"
#include "rules/start_position.h"
#include "rules/test_board.h"

namespace {

// ---- Setup placements ----

TEST_F(RulesTest, PlacementsGoLifeStonesFirstThenAlternatingColours) {
  Position p;
  GenerateEmptyStartPosition(p, CurrentBoardShape());
  p.Value = 0.25;
  ASSERT_EQ(p.SetupCount, 4);
  int k = 0;
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 11; ++x) {
      if (!IsOnBoard(p, x, y)) continue;
      ++k;
      const int placer = k % 2 == 1 ? WHITE : BLACK;
      ASSERT_EQ(p.ActivePlayer, placer) << "placement " << k;
      ASSERT_EQ(GetNumMoves(p), 50 - k) << "placement " << k;
      Position next;
      DoSetupMove(p, Move{SETUP_MOVE, x, y, 0}, next);
      const Cell& cell = next.Board[x][y];
      EXPECT_EQ(cell.Height, 1);
      if (k <= 3) {
        EXPECT_EQ(cell.Owner, LIFE) << "placement " << k;
        EXPECT_EQ(cell.LifeFlag, 1);
        EXPECT_EQ(next.SetupCount, 4 - k);
      } else {
        EXPECT_EQ(cell.Owner, placer) << "placement " << k;
        EXPECT_EQ(cell.LifeFlag, 0);
        EXPECT_EQ(next.SetupCount, k == 49 ? 0 : 1) << "placement " << k;
      }
      EXPECT_EQ(next.Value, 0.25);
      if (k < 49) {
        EXPECT_EQ(next.ActivePlayer, 1 - placer);
      }
      p = next;
    }
  ASSERT_EQ(k, 49);
  // White placed the last stone and still moves first.
  EXPECT_EQ(p.ActivePlayer, WHITE);
  EXPECT_EQ(p.SetupCount, 0);
}

// 60 spaces: Black fills the board, and White moves first all the same.
TEST_F(RulesTest, MovementAlwaysBeginsWithWhite) {
  GlobCfg.BoardYDim = 6;
  Position p;
  GenerateEmptyStartPosition(p, CurrentBoardShape());
  int k = 0;
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 11; ++x) {
      if (!IsOnBoard(p, x, y)) continue;
      ++k;
      Position next;
      DoSetupMove(p, Move{SETUP_MOVE, x, y, 0}, next);
      p = next;
    }
  ASSERT_EQ(k, 60);
  EXPECT_EQ(p.SetupCount, 0);
  EXPECT_EQ(p.ActivePlayer, WHITE);
}

TEST_F(RulesTest, MoreLifeStonesThanSpacesFillsTheBoardWithLife) {
  GlobCfg.BoardXDim = 1;
  GlobCfg.BoardYDim = 1;
  Position p, next;
  GenerateEmptyStartPosition(p, CurrentBoardShape());
  DoSetupMove(p, Move{SETUP_MOVE, 0, 0, 0}, next);
  EXPECT_EQ(next.Board[0][0].Owner, LIFE);
  EXPECT_EQ(next.SetupCount, 0);
  EXPECT_EQ(next.ActivePlayer, WHITE);
}

TEST_F(RulesTest, WithoutLifeStonesTheFirstPlacementIsWhite) {
  GlobCfg.NumLifeStones = 0;
  Position p, next;
  GenerateEmptyStartPosition(p, CurrentBoardShape());
  DoSetupMove(p, Move{SETUP_MOVE, 5, 2, 0}, next);
  EXPECT_TRUE(SameCell(next.Board[5][2], Cell{1, 0, WHITE}));
  EXPECT_EQ(next.SetupCount, 1);
  EXPECT_EQ(next.ActivePlayer, BLACK);
}

TEST_F(RulesTest, PlacementLeavesThePreviousPositionUnchanged) {
  Position p;
  GenerateEmptyStartPosition(p, CurrentBoardShape());
  const Position before = p;
  Position next;
  DoSetupMove(p, Move{SETUP_MOVE, 5, 2, 0}, next);
  EXPECT_EQ(std::memcmp(&p, &before, sizeof p), 0);
}

TEST_F(RulesTest, PlacementAfterSetupIsFatal) {
  Position p = PositionFromPicture(R"(
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .)");
  Position next;
  EXPECT_EXIT(DoSetupMove(p, Move{SETUP_MOVE, 5, 2, 0}, next), ::testing::ExitedWithCode(1),
              "^DoSetupMove: Error: Position is done with setup!\n$");
}

TEST_F(RulesTest, PlacementOnAStoneIsFatal) {
  Position p, next;
  GenerateEmptyStartPosition(p, CurrentBoardShape());
  DoSetupMove(p, Move{SETUP_MOVE, 5, 2, 0}, next);
  EXPECT_EXIT(DoSetupMove(next, Move{SETUP_MOVE, 5, 2, 0}, p), ::testing::ExitedWithCode(1),
              "^DoSetupMove: Error: Setup move target is not empty!\n$");
}

// ---- Stack moves: merging ----

struct MergeCase {
  const char* name;
  Cell source;
  Cell target;
  int dir;
  Cell merged;
};

class MergeTest : public RulesTest, public ::testing::WithParamInterface<MergeCase> {};

// The mover stands on F3 and its target lies Height steps away.
TEST_P(MergeTest, MoverOwnsTheMergedStack) {
  const MergeCase& c = GetParam();
  Position p = EmptyPosition();
  p.Board[5][2] = c.source;
  const int tx = 5 + c.source.Height * xF[c.dir];
  const int ty = 2 + c.source.Height * yF[c.dir];
  p.Board[tx][ty] = c.target;
  p.Board[1][2] = Cell{1, 1, LIFE};  // keeps nothing else alive; far away
  p.ActivePlayer = c.source.Owner;
  p.Value = 1.5;
  p.ExactFlag = 1;
  p.EndFlag = 1;
  const Position before = p;
  Position next;
  DoMove(p, Move{NORMAL_MOVE, 5, 2, c.dir}, next);
  EXPECT_TRUE(SameCell(next.Board[tx][ty], c.merged));
  EXPECT_TRUE(SameCell(next.Board[5][2], Cell{0, 0, EMPTY}));
  EXPECT_EQ(next.ActivePlayer, 1 - c.source.Owner);
  EXPECT_EQ(next.Value, -1.5);
  EXPECT_EQ(next.ExactFlag, 1);
  EXPECT_EQ(next.EndFlag, 1);
  EXPECT_EQ(next.SetupCount, 0);
  EXPECT_EQ(std::memcmp(&p, &before, sizeof p), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Stacks, MergeTest,
    ::testing::Values(
        MergeCase{"OneOntoNeighbour", {1, 0, WHITE}, {2, 0, BLACK}, 0, {3, 0, WHITE}},
        MergeCase{"WhiteOntoLife", {1, 0, WHITE}, {1, 1, LIFE}, 4, {2, 1, WHITE}},
        MergeCase{"BlackWithLifeOntoWhite", {2, 1, BLACK}, {1, 0, WHITE}, 3, {3, 1, BLACK}},
        MergeCase{"WhiteOntoBlackWithLife", {2, 0, WHITE}, {4, 1, BLACK}, 1, {6, 1, WHITE}}),
    [](const ::testing::TestParamInfo<MergeCase>& info) { return std::string(info.param.name); });

// ---- Stack moves: removal of cut-off groups ----

Position Play(const Position& p, int x, int y, int dir) {
  Position next;
  DoMove(p, Move{NORMAL_MOVE, x, y, dir}, next);
  return next;
}

TEST_F(RulesTest, CutOffMixedGroupGoesWholeMoversStacksIncluded) {
  const Position p = PositionFromPicture(R"(
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  B  W  W  L  B  .  .  .  .
    .  .  W  .  .  .  W  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .)");
  // E3 takes the life stone on F3 and leaves C3, D3, C2 cut off.
  const Position next = Play(p, 4, 2, 0);
  EXPECT_TRUE(SameBoard(next, PositionFromPicture(R"(
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  w2 B  .  .  .  .
    .  .  .  .  .  .  W  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .)")));
}

// No stack on this board is alive, but a mover without life stone that
// leaves a single run of neighbours never starts a test.
TEST_F(RulesTest, SingleRunLeftByAStackWithoutLifeRemovesNothing) {
  const Position p = PositionFromPicture(R"(
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  B  .  .  .  .
    .  .  .  .  .  W  B  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  B  .  .  .  .  .  .  .  .)");
  const Position next = Play(p, 5, 2, 0);
  EXPECT_TRUE(SameBoard(next, PositionFromPicture(R"(
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  B  .  .  .  .
    .  .  .  .  .  .  W2 .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  B  .  .  .  .  .  .  .  .)")));
}

// Runs around the vacated source are recorded from direction 1 on, with a
// run starting at direction 0 last. Here both runs are dead and equally far
// from the centre: the first recorded one (left, direction 3) is tested and
// removed, and then the last one must be alive, so it is not tested.
TEST_F(RulesTest, RunStartingAtDirectionZeroIsRecordedLast) {
  const Position p = PositionFromPicture(R"(
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  B  W  B  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .)");
  const Position next = Play(p, 5, 2, 0);
  EXPECT_TRUE(SameBoard(next, PositionFromPicture(R"(
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  W2 .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .)")));
}

// A run that wraps from direction 5 to 0 is recorded at its direction 5
// space G4, two from the centre, which puts it before the left run (one from
// the centre). Had G3 been taken, the tie would have kept E3 first.
TEST_F(RulesTest, WrappingRunIsRecordedAtItsFirstSpace) {
  const Position p = PositionFromPicture(R"(
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  B  .  .  .  .
    .  .  .  .  B  W  B  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .)");
  const Position next = Play(p, 5, 2, 3);
  EXPECT_TRUE(SameBoard(next, PositionFromPicture(R"(
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  W2 .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .)")));
}

// Three dead runs around the source, at directions 1, 3 and 5 (candidates
// 0, 1, 2). Only the farthest from the centre is moved to the front, the
// rest keeps its place, and after two removals the third is not tested: the
// one left standing is the last in the order.
struct OrderCase {
  int x, y;      // source; it moves in direction 1 onto candidate 0
  int survivor;  // candidate that stays
};

class CandidateOrder : public RulesTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(CandidateOrder, LastCandidateInTheOrderIsLeft) {
  const OrderCase& c = GetParam();
  Position p = EmptyPosition();
  const int cx[3] = {c.x, c.x - 1, c.x + 1};
  const int cy[3] = {c.y + 1, c.y, c.y - 1};
  p.Board[c.x][c.y] = Cell{1, 0, WHITE};
  for (int i = 0; i < 3; ++i) p.Board[cx[i]][cy[i]] = Cell{1, 0, BLACK};
  const Position next = Play(p, c.x, c.y, 1);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(IsOccupied(next, cx[i], cy[i]), i == c.survivor ? 1 : 0) << "candidate " << i;
}

INSTANTIATE_TEST_SUITE_P(Distances, CandidateOrder,
                         ::testing::Values(OrderCase{5, 1, 1},   // 0 < 2 < 3: order 2, 0, 1
                                           OrderCase{3, 1, 2},   // 2 < 4 > 3: order 1, 0, 2
                                           OrderCase{7, 1, 0},   // 2 = 2 < 5: order 2, 1, 0
                                           OrderCase{3, 2, 2}),  // 3 = 3 > 2: order 0, 1, 2
                         [](const ::testing::TestParamInfo<OrderCase>& info) {
                           return "Source" + std::to_string(info.param.x) + "_" +
                                  std::to_string(info.param.y);
                         });

// Candidates 0 (D2) and 1 (C3) belong to one dead group, joined round the
// bottom. Removing it through candidate 0 leaves C3 empty, and C3 then tests
// dead and counts, so the separate dead E4 (candidate 2) is never tested.
TEST_F(RulesTest, CandidateRemovedWithAnEarlierOneCountsAsDead) {
  const Position p = PositionFromPicture(R"(
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  B  .  .  .  .  .  .
    .  .  B  W  .  .  .  .  .  .  .
    .  B  .  B  .  .  .  .  .  .  .
    .  B  B  .  .  .  .  .  .  .  .)");
  const Position next = Play(p, 3, 2, 1);
  EXPECT_TRUE(SameBoard(next, PositionFromPicture(R"(
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  B  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .)")));
}

// From F4 onto F3: G5 is alive and, being farthest from the centre, tested
// first. A live candidate does not count, so both dead ones are tested.
TEST_F(RulesTest, LiveCandidatesStayAndEveryDeadOneGoes) {
  const Position p = PositionFromPicture(R"(
    .  .  .  .  .  .  B  L  .  .  .
    .  .  .  .  B  W  .  .  .  .  .
    .  .  .  .  .  B  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .)");
  const Position next = Play(p, 5, 1, 1);
  EXPECT_TRUE(SameBoard(next, PositionFromPicture(R"(
    .  .  .  .  .  .  B  L  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .)")));
}

// ---- Stack moves that carry a life stone away ----

TEST_F(RulesTest, LifeStoneJumpingOverAGapCutsOffWhatItLeaves) {
  const Position p = PositionFromPicture(R"(
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  B  W  w2 .  B  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .)");
  const Position next = Play(p, 3, 2, 0);
  EXPECT_TRUE(SameBoard(next, PositionFromPicture(R"(
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  w3 .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .)")));
}

TEST_F(RulesTest, LifeStoneJumpingAlongAnUnbrokenLineKeepsThatLine) {
  const Position p = PositionFromPicture(R"(
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  B  W  w3 B  W  B  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .)");
  // D3 leaves B3-C3 on one side and E3-F3 on the other: two runs, so both
  // are tested, and only the jumped-over line still reaches the life stone.
  Position next = Play(p, 3, 2, 0);
  EXPECT_TRUE(SameBoard(next, PositionFromPicture(R"(
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  B  W  w4 .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .)")));
  // Single run: the line E3-F3 joins it to the moved stack.
  const Position single = PositionFromPicture(R"(
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  w3 B  W  B  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .)");
  next = Play(single, 3, 2, 0);
  EXPECT_TRUE(SameBoard(next, PositionFromPicture(R"(
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  B  W  w4 .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .)")));
}

// With the life stone gone every run is tested; without it the test stops
// once only one untested run is left. Neither run below is alive.
TEST_F(RulesTest, OnlyAMoverWithLifeTestsEveryRun) {
  const char* const start[2] = {R"(
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  B  .  .  .  .  .
    .  .  .  .  .  w2 .  B  .  .  .
    .  .  .  .  .  B  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .)",
                                R"(
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  B  .  .  .  .  .
    .  .  .  .  .  W2 .  B  .  .  .
    .  .  .  .  .  B  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .)"};
  // Candidates F2 (direction 1, distance 1) and F4 (direction 4, also 1):
  // on the tie F2 comes first.
  const char* const expected[2] = {R"(
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  w3 .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .)",
                                   R"(
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  B  .  .  .  .  .
    .  .  .  .  .  .  .  W3 .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .)"};
  for (int i = 0; i < 2; ++i) {
    const Position next = Play(PositionFromPicture(start[i]), 5, 2, 0);
    EXPECT_TRUE(SameBoard(next, PositionFromPicture(expected[i]))) << "case " << i;
  }
}

// ---- Counting and listing moves ----

TEST_F(RulesTest, SetupCountsTheEmptySpaces) {
  Position p;
  GenerateEmptyStartPosition(p, CurrentBoardShape());
  EXPECT_EQ(GetNumMoves(p), 49);
  GlobCfg.BoardXDim = 15;
  GlobCfg.BoardYDim = 9;
  GenerateEmptyStartPosition(p, CurrentBoardShape());
  EXPECT_EQ(GetNumMoves(p), 115);
}

const char* const SMALL_GAME = R"(
    .  .  W  B  .  .  .  .  .  .  .
    .  W2 L  B  .  .  .  .  .  .  .
    B  .  .  W  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .)";

void ExpectMoves(const Position& p, const Move* expected, int n) {
  Move moves[MAX_MOVES];
  ASSERT_EQ(GetPossibleMoves(p, moves), n);
  EXPECT_EQ(GetNumMoves(p), n);
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(moves[i].X, expected[i].X) << "move " << i;
    EXPECT_EQ(moves[i].Y, expected[i].Y) << "move " << i;
    EXPECT_EQ(moves[i].Dir, expected[i].Dir) << "move " << i;
  }
}

TEST_F(RulesTest, MovesAreListedRowByRowThenByDirection) {
  // C5 reaches D5, C4 and B4 but not the cut corner B5; B4 (height 2) only
  // D4; D3 only D4. Life stacks and Black's stacks give White nothing.
  const Move white[] = {{0, 2, 0, 0}, {0, 2, 0, 1}, {0, 2, 0, 2}, {0, 1, 1, 0}, {0, 3, 2, 4}};
  ExpectMoves(PositionFromPicture(SMALL_GAME, WHITE), white, 5);
  const Move black[] = {{0, 3, 0, 1}, {0, 3, 0, 2}, {0, 3, 0, 3}, {0, 3, 1, 1},
                        {0, 3, 1, 3}, {0, 3, 1, 4}, {0, 0, 2, 5}};
  ExpectMoves(PositionFromPicture(SMALL_GAME, BLACK), black, 7);
}

TEST_F(RulesTest, StackThatIsNotFreeHasNoMoves) {
  const Position p = PositionFromPicture(R"(
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  B  B  .  .  .  .  .
    .  .  .  B  W  B  .  .  .  .  .
    .  .  .  B  B  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .)");
  EXPECT_EQ(GetNumMoves(p), 0);
  Move moves[MAX_MOVES];
  EXPECT_EQ(GetPossibleMoves(p, moves), 0);
}

// Spaces whose (X - Y) mod 3 is 0 are empty and every other space holds a
// white stack: every stack is free and moves onto each neighbouring stack.
// On the largest board that is more than 200 moves, which must all be
// listed in scan order.
TEST_F(RulesTest, LargestBoardListsHundredsOfMovesInScanOrder) {
  GlobCfg.BoardXDim = 15;
  GlobCfg.BoardYDim = 9;
  Position p = EmptyPosition();
  auto stack = [&p](int x, int y) { return IsOnBoard(p, x, y) && (x - y + 30) % 3 != 0; };
  for (int x = 0; x < 15; ++x)
    for (int y = 0; y < 9; ++y)
      if (stack(x, y)) p.Board[x][y] = Cell{1, 0, WHITE};
  int pairs = 0;
  for (int x = 0; x < 15; ++x)
    for (int y = 0; y < 9; ++y)
      for (int d = 0; d < 6; ++d) pairs += stack(x, y) && stack(x + xF[d], y + yF[d]);
  ASSERT_GT(pairs, 200);
  Move moves[MAX_MOVES];
  ASSERT_EQ(GetPossibleMoves(p, moves), pairs);
  EXPECT_EQ(GetNumMoves(p), pairs);
  for (int i = 1; i < pairs; ++i) {
    const Move& a = moves[i - 1];
    const Move& b = moves[i];
    const bool ordered = a.Y < b.Y || (a.Y == b.Y && (a.X < b.X || (a.X == b.X && a.Dir < b.Dir)));
    ASSERT_TRUE(ordered) << "move " << i;
  }
}

// ---- Against the plain rules ----

// The board of p in one byte per flat index, as an evaluation context
// keeps it: bit 0 a stack, bit 1 a life stone; the extra entry stands for
// OFF_BOARD.
std::vector<uint8_t> ByteBoard(const Position& p) {
  std::vector<uint8_t> bytes(MAX_CELLS + 1, 0);
  for (int x = 0; x < MAX_X_DIM; ++x)
    for (int y = 0; y < MAX_Y_DIM; ++y)
      if (p.Board[x][y].Owner != EMPTY)
        bytes[FlatIndex(x, y)] = static_cast<uint8_t>(1 | (p.Board[x][y].LifeFlag == 1 ? 2 : 0));
  return bytes;
}

// For each cell of p, its neighbours that hold a stack: bit d for
// direction d, none off the board.
std::vector<uint8_t> NeighbourMasks(const Position& p) {
  std::vector<uint8_t> masks(MAX_CELLS + 1, 0);
  for (int x = 0; x < p.XDim; ++x)
    for (int y = 0; y < p.YDim; ++y)
      for (int d = 0; d < 6; ++d)
        if (IsOccupied(p, x + xF[d], y + yF[d]) == 1) masks[FlatIndex(x, y)] |= 1u << d;
  return masks;
}

// Move lists and every move of random positions against the plain rules;
// the board shape changes from one position to the next. A move reports
// removals exactly when more than its source and target changed, and lists
// each removed stack once; whether it removes anything is also known before
// it is made, from the cells or from the board in one byte per cell.
TEST_F(RulesTest, MovesAndTheirExecutionAgreeWithThePlainRules) {
  std::mt19937 rng(5);
  std::srand(5);
  Move moves[MAX_MOVES];
  for (int round = 0; round < 1500; ++round) {
    const plain::BoardSize& size = plain::SIZES[rng() % plain::NUM_SIZES];
    plain::UseSize(size);
    SCOPED_TRACE(testing::Message() << size.XDim << "x" << size.YDim << " round " << round);
    Position p = round % 2 == 0 ? plain::ScatteredPosition(rng, static_cast<int>(rng() % 70))
                                : plain::PlayedPosition(rng, 80);
    p.Value = 0.25;
    for (int side : {WHITE, BLACK}) {
      p.ActivePlayer = side;
      const std::vector<Move> expected = plain::PossibleMoves(p);
      const int n = static_cast<int>(expected.size());
      ASSERT_EQ(GetNumMoves(p), n);
      ASSERT_EQ(GetPossibleMoves(p, moves), n);
      for (int i = 0; i < n; ++i) {
        ASSERT_EQ(moves[i].X, expected[i].X) << "move " << i;
        ASSERT_EQ(moves[i].Y, expected[i].Y) << "move " << i;
        ASSERT_EQ(moves[i].Dir, expected[i].Dir) << "move " << i;
      }
      for (const Move& m : expected) {
        SCOPED_TRACE(testing::Message() << "move " << m.X << "," << m.Y << " dir " << m.Dir);
        Position slow, fast, counted;
        plain::DoMove(p, m, slow);
        DoMove(p, m, fast);
        ASSERT_TRUE(plain::SamePosition(fast, slow));
        RemovedStacks removed;
        const int removals = DoMoveCountingRemovals(p, m, counted, &removed);
        ASSERT_TRUE(plain::SamePosition(counted, slow));

        const int sx = m.X, sy = m.Y;
        std::vector<int> gone;  // stacks other than the mover that left
        for (int x = 0; x < size.XDim; ++x)
          for (int y = 0; y < size.YDim; ++y)
            if ((x != sx || y != sy) && p.Board[x][y].Owner != EMPTY &&
                slow.Board[x][y].Owner == EMPTY)
              gone.push_back(x * MAX_Y_DIM + y);
        EXPECT_EQ(removals == 0, gone.empty());

        // Decided on p alone, before the move is made.
        const int source = FlatIndex(sx, sy);
        const int h = p.Board[sx][sy].Height;
        const int target = FlatIndex(sx + h * xF[m.Dir], sy + h * yF[m.Dir]);
        // The cells FindRemovals lists on runs, sorted, and its count.
        auto removalsOn = [&](SourceRuns& on, int& count) {
          RemovedStacks found;
          count = FindRemovals(p, on, m.Dir, target, found);
          std::vector<int> cells(found.Cells, found.Cells + found.Count);
          std::sort(cells.begin(), cells.end());
          return cells;
        };
        int count;
        SourceRuns runs;
        FindSourceRuns(p, source, runs);
        EXPECT_EQ(removalsOn(runs, count), gone);
        EXPECT_EQ(count, removals);
        // The same from the board in one byte per cell.
        const std::vector<uint8_t> bytes = ByteBoard(p);
        SourceRuns byteRuns;
        FindSourceRuns(p, source, byteRuns, bytes.data());
        EXPECT_EQ(removalsOn(byteRuns, count), gone);
        EXPECT_EQ(count, removals);
        // And with the runs found from the neighbour masks.
        const std::vector<uint8_t> masks = NeighbourMasks(p);
        SourceRuns maskRuns;
        FindSourceRuns(p, source, maskRuns, bytes.data(), masks.data());
        ASSERT_EQ(maskRuns.Count, runs.Count);
        for (int i = 0; i < runs.Count; ++i) EXPECT_EQ(maskRuns.Cand[i], runs.Cand[i]);
        EXPECT_EQ(removalsOn(maskRuns, count), gone);
        EXPECT_EQ(count, removals);
        if (gone.empty()) {
          // Made on the position itself and taken back.
          Position q = p;
          MoveUndo undo;
          MakeMoveThatRemovesNothing(q, m, undo);
          ASSERT_TRUE(plain::SamePosition(q, slow));
          q.EndFlag = 1 - q.EndFlag;
          q.Value = 7.5;
          TakeBackMove(q, m, undo);
          ASSERT_TRUE(plain::SamePosition(q, p));
        }
        // The life test on the board the move leaves before any removal,
        // from each neighbour of the source, read from the board before
        // it with the source marked: the same board unless a life stone
        // moves onto the target.
        Position left = p;
        Cell& merged = left.Board[sx + h * xF[m.Dir]][sy + h * yF[m.Dir]];
        merged.Height += h;
        merged.LifeFlag |= p.Board[sx][sy].LifeFlag;
        merged.Owner = p.Board[sx][sy].Owner;
        left.Board[sx][sy] = Cell{0, 0, EMPTY};
        for (int k = 0; k < 6 && p.Board[sx][sy].LifeFlag == 0; ++k) {
          const int x = sx + xF[k];
          const int y = sy + yF[k];
          if (!plain::InRect(p, x, y)) continue;
          const int alive = plain::TestOfLife(left, x, y);
          // From the cells, over marks kept by the caller, which then hold
          // the cells reached: for a dead group, exactly that group.
          uint8_t group[MAX_CELLS];
          int size = 0;
          std::vector<uint32_t> marks(MAX_CELLS, 4);
          EXPECT_EQ(TestOfLifeOnCells(TablesOf(p), p, FlatIndex(x, y), source, marks.data(), 5,
                                      group, size),
                    alive)
              << "from " << x << "," << y;
          if (p.Board[x][y].Owner == EMPTY) continue;
          // From the board in one byte per cell.
          uint8_t stampGroup[MAX_CELLS];
          int stampSize = 0;
          std::vector<uint32_t> stampMarks(MAX_CELLS, 4);
          EXPECT_EQ(TestOfLifeOnStamps(TablesOf(p), bytes.data(), FlatIndex(x, y), source,
                                       stampMarks.data(), 5, stampGroup, stampSize),
                    alive)
              << "from " << x << "," << y;
          // And led by the neighbour masks.
          uint8_t maskGroup[MAX_CELLS];
          int maskSize = 0;
          std::vector<uint32_t> maskMarks(MAX_CELLS, 4);
          EXPECT_EQ(TestOfLifeOnMasks(TablesOf(p), bytes.data(), masks.data(), FlatIndex(x, y),
                                      source, maskMarks.data(), 5, maskGroup, maskSize),
                    alive)
              << "from " << x << "," << y;
          if (alive == 1) continue;
          std::vector<int> walked(group, group + size);
          std::vector<int> stampWalked(stampGroup, stampGroup + stampSize);
          std::vector<int> maskWalked(maskGroup, maskGroup + maskSize);
          std::vector<int> stamped;
          for (int i = 0; i < MAX_CELLS; ++i)
            if (marks[i] == 5 && i != source) stamped.push_back(i);
          std::sort(walked.begin(), walked.end());
          std::sort(stampWalked.begin(), stampWalked.end());
          std::sort(maskWalked.begin(), maskWalked.end());
          std::vector<int> plainGroup;
          Position killed = left;
          plain::KillDeathGroup(killed, x, y);
          for (int i = 0; i < MAX_CELLS; ++i)
            if (FlatCells(left)[i].Owner != EMPTY && FlatCells(killed)[i].Owner == EMPTY)
              plainGroup.push_back(i);
          EXPECT_EQ(walked, plainGroup) << "from " << x << "," << y;
          EXPECT_EQ(stampWalked, walked) << "from " << x << "," << y;
          EXPECT_EQ(maskWalked, walked) << "from " << x << "," << y;
          EXPECT_EQ(stamped, walked) << "from " << x << "," << y;
          EXPECT_EQ(stampMarks, marks) << "from " << x << "," << y;
          EXPECT_EQ(maskMarks, marks) << "from " << x << "," << y;
        }
        ASSERT_EQ(removed.Count, static_cast<int>(gone.size()));
        std::vector<int> listed(removed.Cells, removed.Cells + removed.Count);
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, gone);
      }
    }
  }
}

// The search keeps one set of runs for all the sources it works out, so
// the marks of earlier sources and boards stay behind, and the stamps
// wrap around in a long game: the removals found must not change.
TEST_F(RulesTest, RunsKeptFromSourceToSourceFindTheSameRemovals) {
  std::mt19937 rng(11);
  std::srand(11);
  Move moves[MAX_MOVES];
  SourceRuns runs;
  SourceRuns maskRuns;
  runs.Stamp = UINT32_MAX - 40;
  maskRuns.Stamp = UINT32_MAX - 20;
  for (int round = 0; round < 300; ++round) {
    const plain::BoardSize& size = plain::SIZES[rng() % plain::NUM_SIZES];
    plain::UseSize(size);
    SCOPED_TRACE(testing::Message() << size.XDim << "x" << size.YDim << " round " << round);
    Position p = round % 2 == 0 ? plain::ScatteredPosition(rng, static_cast<int>(rng() % 70))
                                : plain::PlayedPosition(rng, 80);
    const std::vector<uint8_t> bytes = ByteBoard(p);
    const std::vector<uint8_t> masks = NeighbourMasks(p);
    for (int side : {WHITE, BLACK}) {
      p.ActivePlayer = side;
      const int n = GetPossibleMoves(p, moves);
      for (int k = 0; k < n; ++k) {
        const Move& m = moves[k];
        SCOPED_TRACE(testing::Message() << "move " << m.X << "," << m.Y << " dir " << m.Dir);
        Position next;
        RemovedStacks expected;
        const int removals = DoMoveCountingRemovals(p, m, next, &expected);
        std::vector<int> gone(expected.Cells, expected.Cells + expected.Count);
        std::sort(gone.begin(), gone.end());
        const int source = FlatIndex(m.X, m.Y);
        const int target = source + p.Board[m.X][m.Y].Height * FLAT_OFFSET[m.Dir];
        // A source is worked out again only when it changes, as the
        // search does.
        if (k == 0 || moves[k - 1].X != m.X || moves[k - 1].Y != m.Y) {
          FindSourceRuns(p, source, runs);
          FindSourceRuns(p, source, maskRuns, bytes.data(), masks.data());
        }
        for (SourceRuns* r : {&runs, &maskRuns}) {
          RemovedStacks found;
          EXPECT_EQ(FindRemovals(p, *r, m.Dir, target, found), removals);
          std::vector<int> foundCells(found.Cells, found.Cells + found.Count);
          std::sort(foundCells.begin(), foundCells.end());
          EXPECT_EQ(foundCells, gone);
        }
      }
    }
  }
  // Both have wrapped.
  EXPECT_LT(runs.Stamp, UINT32_MAX / 2);
  EXPECT_LT(maskRuns.Stamp, UINT32_MAX / 2);
}

}  // namespace
