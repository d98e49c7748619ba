/*
 * Replays display protocol lines through ParseDisplayLine and ApplyDisplayCommand and checks the
 * resulting BoardModel. Cell and move lines act on Working at once, while Shown takes over the
 * result when a D line ends the update. The size given to InitBoardModel is the one that a C line
 * returns to. The last test turns Shown into JSON.
 */
#include "display/watch/board_model.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

namespace {
// Feeds protocol lines to the model; every line must be accepted.
void Feed(BoardModel& model, std::initializer_list<const char*> lines) {
  // A failed ASSERT leaves just this function, at the first bad line; the calling test goes on
  // with its own checks.
  for (const char* line : lines) {
    const DisplayCommand command = ParseDisplayLine(line, std::char_traits<char>::length(line));
    ASSERT_NE(command.Kind, BAD_LINE) << line;
    const char* error = nullptr;
    ASSERT_NE(ApplyDisplayCommand(model, command, error), APPLY_REFUSED) << line << ": " << error;
  }
}

// Hands the result back without asserting, so that a test can expect a refusal.
ApplyResult FeedOne(BoardModel& model, const char* line) {
  const DisplayCommand command = ParseDisplayLine(line, std::char_traits<char>::length(line));
  const char* error = nullptr;
  return ApplyDisplayCommand(model, command, error);
}

void ExpectCell(const DisplayBoard& board, int x, int y, int height, int owner, int life) {
  const DisplayCell& cell = board.Cells[x][y];
  EXPECT_EQ(cell.Height, height) << "cell " << x << "," << y;
  EXPECT_EQ(cell.Owner, owner) << "cell " << x << "," << y;
  EXPECT_EQ(cell.LifeFlag, life) << "cell " << x << "," << y;
}

struct MergeCase {
  // An S line carries x, y, height, owner and life flag: "S 0 2 2 0 0" puts a white stack of
  // height 2 on cell (0, 2).
  const char* from;  // S lines for the two cells, then the M line
  const char* to;
  const char* move;
  DisplayCell expected;
};

// gtest prints the parameter with this operator, so a failing case is named by its move line and
// not by a dump of bytes.
std::ostream& operator<<(std::ostream& out, const MergeCase& c) { return out << c.move; }

class StackMove : public ::testing::TestWithParam<MergeCase> {};

// Heights add up, the owner comes from the mover, and the life flag is set if either stack had it.
// A marked black 1 moved onto an unmarked white 4 gives a marked black 5.
TEST_P(StackMove, MergesOntoTheTargetAndEmptiesTheSource) {
  BoardModel model;
  InitBoardModel(model, 11, 5);
  Feed(model, {GetParam().from, GetParam().to, GetParam().move});
  const DisplayCommand move = ParseDisplayLine(GetParam().move, std::strlen(GetParam().move));
  const DisplayCell& e = GetParam().expected;
  ExpectCell(model.Working, move.Move.ToX, move.Move.ToY, e.Height, e.Owner, e.LifeFlag);
  ExpectCell(model.Working, move.Move.FromX, move.Move.FromY, 0, EMPTY, 0);
}

INSTANTIATE_TEST_SUITE_P(Merges, StackMove,
                         ::testing::Values(
                             // A3-C3: a white 2 onto a black 1.
                             MergeCase{"S 0 2 2 0 0", "S 2 2 1 1 0", "M 0 2 2 2", {3, WHITE, 0}},
                             // The mover's life stone goes along.
                             MergeCase{"S 5 2 1 1 1", "S 6 2 4 0 0", "M 5 2 6 2", {5, BLACK, 1}},
                             // Landing on a marked stack keeps the mark and takes it over.
                             MergeCase{"S 4 3 3 0 0", "S 4 0 2 1 1", "M 4 3 4 0", {5, WHITE, 1}},
                             // Landing on pure life stones.
                             MergeCase{"S 3 1 1 1 0", "S 4 1 1 2 1", "M 3 1 4 1", {2, BLACK, 1}}));

TEST(BoardModel, RefusesMovesThatCannotBe) {
  BoardModel model;
  InitBoardModel(model, 11, 5);
  Feed(model, {"S 2 2 1 1 0", "S 3 2 135 0 0"});
  // From an empty cell, and one that would make an impossible stack.
  EXPECT_EQ(FeedOne(model, "M 1 2 2 2"), APPLY_REFUSED);
  // 135 is accepted as a height, but moving it onto the 1 would make 136. The refusal must leave
  // both cells as they were.
  EXPECT_EQ(FeedOne(model, "M 3 2 2 2"), APPLY_REFUSED);
  ExpectCell(model.Working, 2, 2, 1, BLACK, 0);
  ExpectCell(model.Working, 3, 2, 135, WHITE, 0);
}

TEST(BoardModel, ShowsAnUpdateOnlyWhenItEnds) {
  BoardModel model;
  InitBoardModel(model, 11, 5);
  Feed(model, {"C", "L -1 -1 -1 -1", "N -1 -1 2 0", "TMove (0/1) WHITE is moving", "D"});
  EXPECT_EQ(model.UpdateCount, 1);
  EXPECT_EQ(model.InUpdateFlag, 0);

  Feed(model, {"L -1 -1 2 0", "N -1 -1 -1 -1", "S 2 0 1 2 1", "TMove (1/1) WHITE is moving"});
  EXPECT_EQ(model.InUpdateFlag, 1);
  // No D line has come yet, so Shown still holds the cell, the status and the next move of the
  // first update.
  ExpectCell(model.Shown, 2, 0, 0, EMPTY, 0);
  EXPECT_STREQ(model.Shown.Status, "Move (0/1) WHITE is moving");
  EXPECT_EQ(model.Shown.NextMove.ToX, 2);

  EXPECT_EQ(FeedOne(model, "D"), APPLY_UPDATED);
  EXPECT_EQ(model.UpdateCount, 2);
  ExpectCell(model.Shown, 2, 0, 1, LIFE, 1);
  EXPECT_STREQ(model.Shown.Status, "Move (1/1) WHITE is moving");
  EXPECT_EQ(model.Shown.LastMove.ToX, 2);
  EXPECT_EQ(model.Shown.LastMove.ToY, 0);
  EXPECT_EQ(model.Shown.NextMove.ToX, -1);
}

TEST(BoardModel, StepwiseStackMoveUpdate) {
  // What the game sends for A3-C3 with a height of 2 that cuts off G1.
  BoardModel model;
  InitBoardModel(model, 11, 5);
  Feed(model, {"C", "S 0 2 2 1 0", "S 2 2 1 0 1", "S 6 4 1 0 0", "D"});
  Feed(model, {"L 0 2 2 2", "N -1 -1 -1 -1", "M 0 2 2 2", "S 0 2 0 3 0", "S 6 4 0 3 0",
               "TMove (40/40) WHITE is moving", "D"});
  // The height is 2 + 1, the owner is the black mover, and the life flag comes from the white
  // stack underneath.
  ExpectCell(model.Shown, 2, 2, 3, BLACK, 1);
  ExpectCell(model.Shown, 0, 2, 0, EMPTY, 0);
  ExpectCell(model.Shown, 6, 4, 0, EMPTY, 0);
  EXPECT_EQ(model.Shown.LastMove.FromX, 0);
  EXPECT_EQ(model.Shown.LastMove.ToX, 2);
}

TEST(BoardModel, ClearStartsFromAnEmptyBoardOfTheConfiguredSize) {
  BoardModel model;
  InitBoardModel(model, 11, 5);
  Feed(model, {"S 5 2 4 0 1", "S 14 8 1 1 0", "L 5 2 6 2", "TMove (9/9) BLACK is moving", "D"});
  EXPECT_EQ(model.Shown.XDim, 15);
  Feed(model, {"C", "D"});
  EXPECT_EQ(model.Shown.XDim, 11);
  EXPECT_EQ(model.Shown.YDim, 5);
  ExpectCell(model.Shown, 5, 2, 0, EMPTY, 0);
  // This cell lies outside the 11 by 5 board, yet it must be emptied too, or the old stone would
  // reappear once the board grows again.
  ExpectCell(model.Shown, 14, 8, 0, EMPTY, 0);
  EXPECT_EQ(model.Shown.LastMove.FromX, -1);
  EXPECT_STREQ(model.Shown.Status, "");
}

TEST(BoardModel, AdoptsALargerBoardFromCellLines) {
  const struct {
    const char* line;
    int xDim, yDim;
  } steps[] = {
      {"S 3 3 0 3 0", 11, 5},   // inside: no change
      {"S 12 0 0 3 0", 13, 5},  // wider
      {"S 0 6 0 3 0", 13, 7},   // taller
      {"S 14 8 1 0 0", 15, 9},  // the largest board
      {"S 0 0 0 3 0", 15, 9},   // never shrinks
  };
  BoardModel model;
  InitBoardModel(model, 11, 5);
  // The steps share one model, so their order matters. Each dimension grows on its own to the
  // coordinate plus one: x = 12 gives a width of 13, even though the cell is empty.
  for (const auto& step : steps) {
    Feed(model, {step.line});
    EXPECT_EQ(model.Working.XDim, step.xDim) << step.line;
    EXPECT_EQ(model.Working.YDim, step.yDim) << step.line;
  }
}

TEST(BoardJson, ListsTheSpacesOfTheHexagonOnly) {
  BoardModel model;
  InitBoardModel(model, 3, 3);
  Feed(model, {"S 1 1 2 1 1", "L -1 -1 1 1", "N 1 1 2 1", "TSay \"hi\" \\o/", "D"});
  // c = 1 cuts (0, 0) and (2, 2).
  EXPECT_EQ(DisplayBoardToJson(model.Shown, 7, 1),
            "{\"version\":7,\"connected\":true,\"xdim\":3,\"ydim\":3,\"cells\":["
            "[1,0,0,3,0],[2,0,0,3,0],[0,1,0,3,0],[1,1,2,1,1],[2,1,0,3,0],[0,2,0,3,0],"
            "[1,2,0,3,0]],\"last\":[-1,-1,1,1],\"next\":[1,1,2,1],"
            "\"status\":\"Say \\\"hi\\\" \\\\o/\"}");
}
}  // namespace
