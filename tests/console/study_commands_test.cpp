#include "console/study_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "base/settings.h"
#include "rules/game_history.h"
#include "rules/start_position.h"

namespace {

// A position of the standard board, White to move: a white stone on D3
// enclosed by black stones and a life stone, a white stack of three on K3
// with nothing three spaces away, and a lone life stone on C3.
class Moves : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDefaultConfiguration();
    InitData();
    GenerateEmptyStartPosition(history.PositionList[0], STANDARD_BOARD);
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
    const int y = p.YDim - (square[1] - '0');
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
