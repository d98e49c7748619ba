#include "console/study_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/settings.h"
#include "rules/game_history.h"
#include "rules/start_position.h"

namespace {

// The values of a game seen from White, the side to move in each position
// and the half-moves that lost most, as "n:loss" per side, worst first.
struct LossCase {
  const char* Name;
  std::vector<double> Values;
  std::vector<int> Valid;  // empty: every value is known
  std::vector<int> Side;
  std::vector<std::string> White, Black;
};

std::vector<std::string> Listed(const LosingHalfMove* list, int count) {
  std::vector<std::string> texts;
  for (int i = 0; i < count; ++i)
    texts.push_back(std::to_string(list[i].MoveNr) + ":" +
                    std::to_string(static_cast<int>(list[i].Loss)));
  return texts;
}

const LossCase LOSS_CASES[] = {
    // White's half-move 0 -> 1 drops White's value by 3, Black's 1 -> 2
    // raises it by 5 (a loss of 5 for Black), White's 2 -> 3 gains.
    {"EachSideItsOwn", {0, -3, 2, 4}, {}, {WHITE, BLACK, WHITE, BLACK}, {"1:3"}, {"2:5"}},
    // Only losses count; a gain or no change is not listed.
    {"NoLosses", {0, 0, -1, -1}, {}, {WHITE, BLACK, WHITE, BLACK}, {}, {}},
    // At most three a side, worst first; an equal loss keeps the earlier.
    {"ThreeWorstFirst",
     {10, 8, 8, 4, 4, 3, 3, 1, 1, -4, -4},
     {},
     {WHITE, BLACK, WHITE, BLACK, WHITE, BLACK, WHITE, BLACK, WHITE, BLACK, WHITE},
     {"9:5", "3:4", "1:2"},
     {}},
    // A pass keeps the side of the position it was made in; a position
    // without a value ends no half-move.
    {"UnknownValuesAreSkipped",
     {0, -2, 0, -6},
     {1, 1, 0, 1},
     {WHITE, WHITE, BLACK, BLACK},
     {"1:2"},
     {}},
};

TEST(MostLosingHalfMoves, AreFoundForEachSide) {
  for (const LossCase& c : LOSS_CASES) {
    SCOPED_TRACE(c.Name);
    std::vector<int> valid = c.Valid.empty() ? std::vector<int>(c.Values.size(), 1) : c.Valid;
    LosingHalfMove lost[2][MOST_LOSING_PER_SIDE];
    int count[2] = {-1, -1};
    FindMostLosingHalfMoves(c.Values.data(), valid.data(), c.Side.data(), 0,
                            static_cast<int>(c.Values.size()) - 1, lost, count);
    EXPECT_EQ(Listed(lost[WHITE], count[WHITE]), c.White);
    EXPECT_EQ(Listed(lost[BLACK], count[BLACK]), c.Black);
  }
}

// A position of the standard board, White to move: a white stone on D3
// enclosed by black stones and a life stone, a white stack of three on K3
// with nothing three spaces away, and a lone life stone on C3.
class Moves : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDefaultConfiguration();
    InitData();
    GenerateEmptyStartPosition(history.PositionList[0]);
    Position& p = history.PositionList[0];
    p.SetupCount = 0;
    p.ActivePlayer = WHITE;
    Put(p, "D3", 1, WHITE);
    for (const char* square : {"E3", "D2", "C2", "D4", "E4"}) Put(p, square, 1, BLACK);
    Put(p, "C3", 1, LIFE);
    Put(p, "K3", 3, WHITE);
    history.MaxMoveNr = 0;
  }
  static void Put(Position& p, const char* square, int height, int owner) {
    const int x = square[0] - 'A';
    const int y = GlobCfg.BoardYDim - (square[1] - '0');
    p.Board[x][y] = Cell{height, owner == LIFE ? 1 : 0, owner};
  }
  std::string Run(const char* arguments) {
    std::string text = arguments;
    ::testing::internal::CaptureStdout();
    CommandState state{history, levelWeights};
    MovesCommand(text, state);
    return ::testing::internal::GetCapturedStdout();
  }
  static GameHistory history;
  WeightSet levelWeights{};
};
GameHistory Moves::history;

TEST_F(Moves, SayWhyAStackCannotMove) {
  const struct {
    const char* Square;
    const char* Said;
  } cases[] = {
      {"d3", "The stack on D3 cannot move: it is enclosed, every neighbour holds a stack.\n"},
      {"K3", "The stack on K3 cannot move: no stack stands 3 spaces away from it in a line.\n"},
      {"e3", "The stack on E3 is BLACK's, and WHITE is to move.\n"},
      {"c3", "C3 holds a life stone on its own: it belongs to nobody and never moves.\n"},
      {"a1", "There is no stack on A1.\n"},
      {"A5",
       "Error: 'A5' is not a space of the board!\nError in Command!\nusage: /moves [square]\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Run(c.Square), c.Said) << c.Square;
}

TEST_F(Moves, ListThoseOfTheSideToMove) {
  // Only the white stacks that can move: none here, so White must pass.
  EXPECT_EQ(Run(""), "WHITE has no move and must pass.\n");
  Put(history.PositionList[0], "H3", 1, BLACK);
  EXPECT_EQ(Run(""), "WHITE has 1 move:\n  K3-H3\n");
  EXPECT_EQ(Run("K3"), "The stack on K3 has 1 move:\n  K3-H3\n");
}

}  // namespace
