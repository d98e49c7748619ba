/*
 * Feeds ReadGameState one hand-written JSON line and compares the fields it fills with the text. A
 * return of 0 means the state was read, 1 that it was refused with a message in error. The tests
 * share STATE: the first reads it as it stands, the others edit a copy by searching for a piece of
 * it. Those search texts must match STATE character for character, so a change to its wording or
 * key order has to be repeated in them.
 */
#include "display/play/game_state.h"

#include <gtest/gtest.h>

#include <string>

#include "rules/position.h"

// The game's state line as the page's view reads it, and the states it
// must refuse rather than show.

namespace {
// A 3 x 2 board after two placements; the second half-move was the
// computer's.
const char* const STATE =
    "{\"board\":{\"x\":3,\"y\":2},"
    "\"cells\":[{\"x\":0,\"y\":0,\"owner\":\"life\",\"height\":1,\"life\":true},"
    "{\"x\":1,\"y\":0,\"owner\":\"empty\",\"height\":0,\"life\":false},"
    "{\"x\":2,\"y\":0,\"owner\":\"empty\",\"height\":0,\"life\":false},"
    "{\"x\":0,\"y\":1,\"owner\":\"white\",\"height\":2,\"life\":true},"
    "{\"x\":1,\"y\":1,\"owner\":\"black\",\"height\":1,\"life\":false},"
    "{\"x\":2,\"y\":1,\"owner\":\"empty\",\"height\":0,\"life\":false}],"
    "\"phase\":\"setup\",\"next_is_life\":false,\"to_move\":\"white\","
    "\"half_move\":1,\"half_moves\":2,"
    "\"moves\":[{\"side\":\"white\",\"move\":\"A2\",\"removed\":[],\"value\":null,"
    "\"exact\":false,\"depth\":null,\"positions\":null},"
    "{\"side\":\"black\",\"move\":\"B1\",\"removed\":[\"C1\"],\"value\":-1.5,\"exact\":true,"
    "\"depth\":3,\"positions\":120}],"
    "\"score\":{\"white\":2,\"black\":1},\"over\":false,\"result\":null}";

TEST(GameState, ReadsEveryFieldOfTheState) {
  GameState s;
  std::string error;
  ASSERT_EQ(ReadGameState(STATE, s, error), 0) << error;
  EXPECT_EQ(s.XDim, 3);
  EXPECT_EQ(s.YDim, 2);
  ASSERT_EQ(s.Cells.size(), 6u);
  EXPECT_EQ(s.Cells[0].Owner, LIFE);
  // Cells are listed row by row, so index y * 3 + x finds them here. Row y = 0 is the top one and
  // has the highest number in the name: with two rows, cell 0 at (0, 0) is A2 and cell 3 at (0, 1)
  // is A1.
  EXPECT_EQ(s.Cells[0].Name, "A2");
  EXPECT_EQ(s.Cells[3].Owner, WHITE);
  EXPECT_EQ(s.Cells[3].Height, 2);
  EXPECT_EQ(s.Cells[3].LifeFlag, 1);
  EXPECT_EQ(s.Cells[3].Name, "A1");
  EXPECT_EQ(s.Cells[4].Owner, BLACK);
  EXPECT_EQ(s.Cells[5].Owner, EMPTY);
  EXPECT_EQ(s.SetupFlag, 1);
  EXPECT_EQ(s.NextIsLifeFlag, 0);
  EXPECT_EQ(s.ToMove, WHITE);
  EXPECT_EQ(s.HalfMove, 1);
  EXPECT_EQ(s.HalfMoves, 2);
  ASSERT_EQ(s.Moves.size(), 2u);
  EXPECT_EQ(s.Moves[0].Move, "A2");
  // A null value leaves the flag at 0, which keeps "no value" apart from a value that happens to
  // be 0.
  EXPECT_EQ(s.Moves[0].ValueFlag, 0);
  EXPECT_EQ(s.Moves[1].Side, BLACK);
  EXPECT_EQ(s.Moves[1].Removed, std::vector<std::string>{"C1"});
  EXPECT_EQ(s.Moves[1].ValueFlag, 1);
  EXPECT_EQ(s.Moves[1].Value, -1.5);
  EXPECT_EQ(s.Moves[1].ExactFlag, 1);
  EXPECT_EQ(s.Moves[1].Depth, 3);
  EXPECT_EQ(s.Moves[1].Positions, 120);
  EXPECT_EQ(s.ScoreWhite, 2);
  EXPECT_EQ(s.OverFlag, 0);
  EXPECT_EQ(s.ResultFlag, 0);
  ASSERT_NE(FindStateCell(s, 1, 1), nullptr);
  EXPECT_EQ(FindStateCell(s, 1, 1)->Owner, BLACK);
  // x = 3 is just past a board three wide. Without a range check, 1 * 3 + 3 = 6 would index one
  // past the six cells.
  EXPECT_EQ(FindStateCell(s, 3, 1), nullptr);
}

TEST(GameState, ReadsTheResultAtTheEnd) {
  std::string text = STATE;
  // The 26 is the length of the text searched for, so the state's closing brace stays in place
  // after the new result.
  text.replace(text.find("\"over\":false,\"result\":null"), 26,
               "\"over\":true,\"result\":{\"white\":2,\"black\":2,\"winner\":\"standoff\"}");
  GameState s;
  std::string error;
  ASSERT_EQ(ReadGameState(text, s, error), 0) << error;
  EXPECT_EQ(s.OverFlag, 1);
  EXPECT_EQ(s.ResultFlag, 1);
  // A standoff names no side and is read as -1. The score in STATE still gives Black 1, so the 2
  // expected for ResultBlack can only come from the result object.
  EXPECT_EQ(s.Winner, -1);
  EXPECT_EQ(s.ResultBlack, 2);
}

TEST(GameState, RefusesAStateItCannotShowAndKeepsTheOldOne) {
  // Each entry changes a single place of a state that is otherwise good, so a refusal can only
  // come from that change.
  const struct {
    const char* Find;
    const char* Replace;
  } faults[] = {
      {"\"x\":3,\"y\":2", "\"x\":16,\"y\":2"},            // wider than any board
      {"\"x\":3,\"y\":2", "\"x\":3,\"y\":0"},             // no rows
      {"{\"x\":2,\"y\":1,", "{\"x\":3,\"y\":1,"},         // a cell off the board
      {"\"owner\":\"black\"", "\"owner\":\"red\""},       // an unknown owner
      {"\"height\":2", "\"height\":1.5"},                 // half a stone
      {"\"half_move\":1", "\"half_move\":3"},             // past the recorded game
      {"\"half_moves\":2", "\"half_moves\":3"},           // more counted than listed
      {"\"to_move\":\"white\"", "\"to_move\":\"life\""},  // no side
      {"\"phase\":\"setup\"", "\"phase\":\"over\""},      // no phase
      {"\"removed\":[\"C1\"]", "\"removed\":[\"Z9\"]"},   // no square of the board
      {"\"move\":\"B1\"", "\"move\":7"},                  // a move that is no text
      {"\"board\":{", "\"boards\":{"},                    // no board
      {"\"over\":false", "\"over\":0"},                   // a flag that is no flag
      {"\"result\":null}", "\"result\":null"},            // no JSON
  };
  GameState kept;
  std::string error;
  ASSERT_EQ(ReadGameState(STATE, kept, error), 0) << error;
  for (const auto& fault : faults) {
    std::string text = STATE;
    const size_t at = text.find(fault.Find);
    // A search text that no longer occurs in STATE must stop the test here, since replace would
    // throw at npos.
    ASSERT_NE(at, std::string::npos) << fault.Find;
    text.replace(at, std::string(fault.Find).size(), fault.Replace);
    // Starting from the good state lets the checks below see whether a refused read wrote
    // anything. With half_moves changed to 3, a reader that filled the fields as it went would
    // leave 3 instead of 2.
    GameState s = kept;
    error.clear();
    EXPECT_EQ(ReadGameState(text, s, error), 1) << fault.Replace;
    EXPECT_FALSE(error.empty()) << fault.Replace;
    EXPECT_EQ(s.HalfMoves, 2) << fault.Replace;
    EXPECT_EQ(s.Cells.size(), 6u) << fault.Replace;
  }
}
}  // namespace
