/*
 * Turns protocol states into a Position and checks cells, side to move and phase, then tests the
 * JSON parser on its own. The State helper builds a whole 3x1 state in which only the middle cell
 * and the phase vary, so a refusal comes down to that part. Both readers return 0 for accepted and
 * 1 for refused text, and a refused state must also leave a message in error.
 */
#include "match/state_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "match/json_reader.h"
#include "rules/start_position.h"

namespace {
// The state of the 3x1 board (three spaces in one row) in the form the
// protocol gives it, with one cell's owner, height and life flag to choose.
std::string State(const std::string& middle, const std::string& phase = "movement") {
  // The middle cell's coordinates and closing brace are already here, so middle must hold just the
  // remaining keys, separated by commas.
  return "{\"board\":{\"x\":3,\"y\":1},\"cells\":["
         "{\"x\":0,\"y\":0,\"owner\":\"white\",\"height\":1,\"life\":false},"
         "{\"x\":1,\"y\":0," +
         middle +
         "},"
         "{\"x\":2,\"y\":0,\"owner\":\"black\",\"height\":2,\"life\":false}],"
         "\"phase\":\"" +
         phase + "\",\"next_is_life\":false,\"to_move\":\"black\",\"moves\":[],\"over\":false}";
}

constexpr BoardShape ROW_OF_THREE{3, 1, 1};

TEST(StateReader, ReadsEveryCellAndTheSideToMove) {
  Position p;
  std::string error;
  ASSERT_EQ(ReadStatePosition(State("\"owner\":\"life\",\"height\":1,\"life\":true"), ROW_OF_THREE,
                              p, error),
            0)
      << error;
  EXPECT_EQ(p.Board[0][0].Owner, WHITE);
  EXPECT_EQ(p.Board[1][0].Owner, LIFE);
  EXPECT_EQ(p.Board[1][0].LifeFlag, 1);
  EXPECT_EQ(p.Board[2][0].Owner, BLACK);
  EXPECT_EQ(p.Board[2][0].Height, 2);
  EXPECT_EQ(p.ActivePlayer, BLACK);
  // The movement phase is stored as a setup count of 0; any other count means stones are still
  // being placed.
  EXPECT_EQ(p.SetupCount, 0);
  EXPECT_EQ(p.XDim, 3);
  EXPECT_EQ(p.YDim, 1);
  // Cells off this board hold what the rules keep there.
  EXPECT_EQ(p.Board[5][3].Owner, EMPTY);
  EXPECT_EQ(p.Board[5][3].Height, 0);
}

TEST(StateReader, RefusesStatesOfNoStartPosition) {
  // A start position must be ready for moves, so the setup phase is refused even with good cells.
  // Owner and height must agree: a stack of height 0 and an empty cell of height 2 both fail. The
  // 11x5 state does not have the shape asked for, and the last one has the right shape but no
  // cells.
  const std::string bad[] = {
      "",
      "not json",
      "{\"board\":{\"x\":3,\"y\":1}}",
      State("\"owner\":\"life\",\"height\":1,\"life\":true", "setup"),
      State("\"owner\":\"purple\",\"height\":1,\"life\":false"),
      State("\"owner\":\"white\",\"height\":0,\"life\":false"),
      State("\"owner\":\"empty\",\"height\":2,\"life\":false"),
      State("\"owner\":\"white\",\"height\":-1,\"life\":false"),
      State("\"owner\":\"white\",\"height\":1.5,\"life\":false"),
      State("\"owner\":\"white\",\"height\":1"),
      "{\"board\":{\"x\":11,\"y\":5},\"cells\":[],\"phase\":\"movement\",\"to_move\":\"white\"}",
      "{\"board\":{\"x\":3,\"y\":1},\"cells\":[],\"phase\":\"movement\",\"to_move\":\"white\"}",
  };
  for (const std::string& text : bad) {
    Position p;
    std::string error;
    EXPECT_EQ(ReadStatePosition(text, ROW_OF_THREE, p, error), 1) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST(JsonReader, ReadsNestedValues) {
  JsonValue v;
  std::string error;
  ASSERT_EQ(ParseJson(" {\"a\": [1, -2.5e1, true, null, \"x\\\"y\"], \"b\": {}} ", v, error), 0)
      << error;
  const JsonValue* a = v.Find("a");
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->Items.size(), 5u);
  // Sign, fraction and exponent all count: -2.5 x 10 = -25.
  EXPECT_DOUBLE_EQ(a->Items[1].Number, -25);
  EXPECT_TRUE(a->Items[2].Boolean);
  EXPECT_EQ(a->Items[3].Type, JsonValue::NUL);
  EXPECT_EQ(a->Items[4].Text, "x\"y");
  EXPECT_EQ(v.Find("b")->Type, JsonValue::OBJECT);
  // A missing key gives nullptr, so a caller has to test the pointer before using it.
  EXPECT_EQ(v.Find("c"), nullptr);
}

TEST(JsonReader, RefusesMalformedText) {
  // Among these are a comma with no value after it, a missing colon, a literal cut short, text
  // after a complete value and an unknown escape.
  const char* bad[] = {"",    "{",        "[1,]",  "{\"a\" 1}", "\"open",
                       "tru", "{} extra", "[1 2]", "\"\\q\""};
  for (const char* text : bad) {
    JsonValue v;
    std::string error;
    EXPECT_EQ(ParseJson(text, v, error), 1) << text;
  }
  // Nesting beyond any state's is refused, not followed down the stack.
  JsonValue v;
  std::string error;
  // Unclosed brackets would be refused in any case; what counts is that the call returns at all
  // with 100000 of them.
  EXPECT_EQ(ParseJson(std::string(100000, '['), v, error), 1);
}
}  // namespace
