#include "display/play/play_session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/json_reader.h"
#include "tests/display/session_fixture.h"

// The play session between the page and the game protocol: which commands
// reach the game, when, and what the replies make of the page's view. The
// game is played by the test, which answers as the game would.

namespace {
const std::vector<FixtureMove> SETUP_DONE = {
    {"white", "A2", {}, 0, 0, 0},   {"black", "B2", {}, 1, 0.5, 0}, {"white", "C2", {}, 0, 0, 0},
    {"black", "A1", {}, 1, 0.5, 0}, {"white", "B1", {}, 0, 0, 0},   {"black", "C1", {}, 1, 0.5, 0},
};

class Session : public ::testing::Test {
 protected:
  void SetUp() override {
    session.Commands.Send = [this](const std::string& line) {
      sent.push_back(line);
      return 0;
    };
    SessionChildStarted(session);
    // The game is first asked for its settings; this one has none to tell.
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front().substr(sent.front().find(' ') + 1), "settings");
    sent.erase(sent.begin());
    Answer("");
  }

  // The game's reply to the oldest command it has not answered.
  void Answer(const std::string& text, int okFlag = 1, const char* code = "") {
    ASSERT_FALSE(session.Commands.Pending.empty()) << text;
    ProtocolReply reply;
    reply.Id = session.Commands.Pending.front().Id;
    reply.OkFlag = okFlag;
    reply.Code = code;
    reply.Text = text;
    SessionTakeReply(session, reply);
  }

  void AnswerState(const FixtureState& state, const std::string& legal) {
    Answer(FixtureJson(state));
    Answer(legal);
  }

  // The commands sent since the last call, without their ids.
  std::vector<std::string> Sent() {
    std::vector<std::string> lines;
    for (const std::string& line : sent) lines.push_back(line.substr(line.find(' ') + 1));
    sent.clear();
    return lines;
  }

  int Act(const std::string& body, std::string* message = nullptr) {
    PageAction action;
    std::string error;
    EXPECT_TRUE(ParsePageAction(body, action, error)) << body << ": " << error;
    std::string text;
    const int status = SessionAction(session, action, text);
    if (message) *message = text;
    return status;
  }

  JsonValue View() {
    JsonValue view;
    std::string error;
    EXPECT_EQ(ReadJson(SessionJsonLocked(session), view, error), 0) << error;
    return view;
  }

  PlaySession session;
  std::vector<std::string> sent;
};

using Lines = std::vector<std::string>;

TEST_F(Session, PlaysTheHumansClicksAndAsksForTheComputersMoves) {
  EXPECT_EQ(Sent(), (Lines{"state", "legal_moves"}));
  FixtureState start;
  start.NextIsLifeFlag = 1;
  AnswerState(start, "A2 B2 C2 A1 B1 C1");
  JsonValue view = View();
  EXPECT_TRUE(JsonMember(view, "humanToMove")->BoolFlag);
  // The page says that a life stone, nobody's, is placed first.
  EXPECT_TRUE(JsonMember(view, "nextIsLife")->BoolFlag);
  const JsonValue& moves = *JsonMember(view, "moves");
  ASSERT_EQ(moves.Items.size(), 6u);
  // A placement on A2: no source, the space at the top left, and its name.
  EXPECT_EQ(moves.Items[0].Items[0].Number, -1);
  EXPECT_EQ(moves.Items[0].Items[2].Number, 0);
  EXPECT_EQ(moves.Items[0].Items[3].Number, 0);
  EXPECT_EQ(moves.Items[0].Items[4].Text, "A2");
  EXPECT_EQ(JsonMember(view, "cells")->Items[3].Items[5].Text, "A1");

  EXPECT_EQ(Act("move A2 0"), 200);
  EXPECT_EQ(Sent(), (Lines{"play white A2", "state", "legal_moves"}));
  // Until the game has answered, nothing more is played.
  EXPECT_EQ(Act("move B2 0"), 409);
  Answer("");
  FixtureState after;
  after.Cells = "W.....";
  after.ToMove = "black";
  after.Moves = {SETUP_DONE[0]};
  AnswerState(after, "B2 C2 A1 B1 C1");
  EXPECT_FALSE(JsonMember(View(), "humanToMove")->BoolFlag);
  EXPECT_EQ(Sent(), (Lines{"genmove black", "state", "legal_moves"}));
  Answer("B2");
  after.Cells = "WB....";
  after.ToMove = "white";
  after.Moves = {SETUP_DONE[0], SETUP_DONE[1]};
  AnswerState(after, "C2 A1 B1 C1");
  EXPECT_TRUE(Sent().empty());
  view = View();
  EXPECT_TRUE(JsonMember(view, "humanToMove")->BoolFlag);
  EXPECT_FALSE(JsonMember(view, "nextIsLife")->BoolFlag);
  EXPECT_EQ(JsonMember(view, "moveNr")->Number, 2);
  // The computer's placement is chosen without a search: though the game
  // may report a value with it, the graph gets no point for it.
  const JsonValue& history = *JsonMember(view, "history");
  ASSERT_EQ(history.Items.size(), 3u);
  EXPECT_EQ(JsonMember(history.Items[2], "move")->Text, "B2");
  EXPECT_EQ(JsonMember(history.Items[2], "value"), nullptr);
  // The last half-move is drawn where it went.
  const JsonValue& last = *JsonMember(view, "last");
  EXPECT_EQ(last.Items[0].Number, -1);
  EXPECT_EQ(last.Items[2].Number, 1);
  EXPECT_EQ(last.Items[3].Number, 0);
}

TEST_F(Session, SendsOnlyMovesTheGameOfferedInThePositionShown) {
  Sent();
  AnswerState(FixtureState{}, "A2 B2");
  std::string message;
  EXPECT_EQ(Act("move C1 0", &message), 409);
  EXPECT_NE(message.find("not a move the game offers"), std::string::npos);
  // The second click of a double click, chosen in a position left since.
  EXPECT_EQ(Act("move A2 3", &message), 409);
  EXPECT_NE(message.find("nothing was played"), std::string::npos);
  EXPECT_EQ(Act("move pass 0"), 409);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(Session, GivesTheComputersStackMovesTheirValueSeenFromWhite) {
  Sent();
  FixtureState state;
  state.Cells = "wB.Wb.";
  state.Phase = "movement";
  state.Moves = SETUP_DONE;
  state.Moves.push_back({"white", "B1-A1", {"C1"}, 1, 2.5, 0});
  state.Moves.push_back({"black", "B2-C2", {}, 1, 3, 1});
  AnswerState(state, "A2-C2");
  const JsonValue history = *JsonMember(View(), "history");
  ASSERT_EQ(history.Items.size(), 9u);
  EXPECT_EQ(JsonMember(history.Items[7], "value")->Number, 2.5);
  // Black's exact value of 3 stones is White's -3000 on the graph's scale.
  EXPECT_EQ(JsonMember(history.Items[8], "value")->Number, -3000);
  EXPECT_TRUE(JsonMember(history.Items[8], "exact")->BoolFlag);
  for (int n = 1; n <= 6; ++n) EXPECT_EQ(JsonMember(history.Items[n], "value"), nullptr) << n;
}

TEST_F(Session, CountsTheStonesAHalfMoveCutOffOnTheBoardBeforeIt) {
  Sent();
  FixtureState before;
  before.Cells = "wBBWbW";
  before.Phase = "movement";
  before.Moves = SETUP_DONE;
  AnswerState(before, "A2-B2 A1-B1");
  EXPECT_EQ(Act("move A1-B1 6"), 200);
  Sent();
  Answer("");
  FixtureState after = before;
  after.Cells = "wB..b.";
  after.ToMove = "black";
  after.Moves.push_back({"white", "A1-B1", {"C2", "C1"}, 0, 0, 0});
  AnswerState(after, "");
  const JsonValue view = View();
  const JsonValue& removed = *JsonMember(view, "removed");
  ASSERT_EQ(removed.Items.size(), 3u);
  EXPECT_EQ(removed.Items[0].Number, 2);  // stacks
  EXPECT_EQ(removed.Items[1].Number, 1);  // white stones
  EXPECT_EQ(removed.Items[2].Number, 1);  // black stones
  // And which stacks, named as the game names them.
  const JsonValue& squares = *JsonMember(view, "removedSquares");
  ASSERT_EQ(squares.Items.size(), 2u);
  EXPECT_EQ(squares.Items[0].Text, "C2");
  EXPECT_EQ(squares.Items[1].Text, "C1");
}

TEST_F(Session, AFailedLoadLeavesThePagesRecordOfTheGame) {
  Sent();
  FixtureState state;
  state.Cells = "WB....";
  state.Moves = {SETUP_DONE[0], SETUP_DONE[1]};
  AnswerState(state, "C2 A1 B1 C1");
  const std::string before = SessionJsonLocked(session);
  EXPECT_EQ(Act("load missing"), 200);
  EXPECT_EQ(Sent(), (Lines{"load missing", "state", "legal_moves"}));
  Answer("cannot read missing.klg", 0, "file_error");
  AnswerState(state, "C2 A1 B1 C1");
  const JsonValue view = View();
  EXPECT_EQ(JsonMember(view, "history")->Items.size(), 3u);
  EXPECT_EQ(JsonMember(view, "maxMoveNr")->Number, 2);
  const JsonValue& messages = *JsonMember(view, "messages");
  ASSERT_FALSE(messages.Items.empty());
  EXPECT_EQ(messages.Items.back().Items[1].Text, "cannot read missing.klg");
  EXPECT_TRUE(messages.Items.back().Items[2].BoolFlag);
  // A load stops the game; the board and the moves are the same as before.
  std::string now = SessionJsonLocked(session);
  EXPECT_NE(now.find("\"cells\":"), std::string::npos);
  EXPECT_EQ(now.substr(now.find("\"cells\":"), now.find("\"moves\":") - now.find("\"cells\":")),
            before.substr(before.find("\"cells\":"),
                          before.find("\"moves\":") - before.find("\"cells\":")));
}

TEST_F(Session, SaysWhenTheGameDoesNotReadItsInput) {
  Sent();
  AnswerState(FixtureState{}, "A2");
  EXPECT_TRUE(JsonMember(View(), "answering")->BoolFlag);
  long waited = 0;
  session.InputWaitMs = [&waited] { return waited; };
  waited = NOT_ANSWERING_MS + 1;
  EXPECT_FALSE(JsonMember(View(), "answering")->BoolFlag);
  waited = 0;
  EXPECT_TRUE(JsonMember(View(), "answering")->BoolFlag);
}

TEST_F(Session, UndoGoesBackTwoHalfMovesAndStopsNothing) {
  Sent();
  FixtureState state;
  state.Cells = "W.....";
  state.ToMove = "black";
  state.Moves = {SETUP_DONE[0]};
  AnswerState(state, "B2");
  // Black is the computer's, asked at once; undo now has nothing to take.
  EXPECT_EQ(Sent(), (Lines{"genmove black", "state", "legal_moves"}));
  EXPECT_EQ(Act("undo"), 200);
  EXPECT_TRUE(Sent().empty());
  const JsonValue view = View();
  EXPECT_EQ(JsonMember(view, "messages")->Items.back().Items[1].Text, "There is nothing to undo!");
  Answer("B2");
  state.Cells = "WBW...";
  state.ToMove = "black";
  state.Moves = {SETUP_DONE[0], SETUP_DONE[1], SETUP_DONE[2]};
  AnswerState(state, "A1");
  Sent();
  Answer("A1");
  state.Cells = "WBWB..";
  state.ToMove = "white";
  state.Moves.push_back(SETUP_DONE[3]);
  AnswerState(state, "B1 C1");
  EXPECT_EQ(Act("undo"), 200);
  EXPECT_EQ(Sent(), (Lines{"goto 2", "state", "legal_moves"}));
}

TEST_F(Session, StopsTheComputersSearchOnceAndRunsNoMore) {
  Sent();
  FixtureState state;
  state.Cells = "W.....";
  state.ToMove = "black";
  state.Moves = {SETUP_DONE[0]};
  AnswerState(state, "B2");
  EXPECT_EQ(Sent(), (Lines{"genmove black", "state", "legal_moves"}));
  std::string message;
  EXPECT_EQ(Act("stop", &message), 200);
  EXPECT_EQ(Sent(), (Lines{"stop"}));
  EXPECT_EQ(message,
            "The computer stopped thinking: it plays the best move of its last completed depth, "
            "and the game is stopped.");
  EXPECT_EQ(Act("stop"), 409);
  EXPECT_TRUE(Sent().empty());
  Answer("no depth was completed", 0, "stopped");
  Answer("");
  AnswerState(state, "B2");
  EXPECT_TRUE(Sent().empty());
  // Continue plays on from the last half-move: the computer's turn again.
  EXPECT_EQ(Act("cont"), 200);
  EXPECT_EQ(Sent(), (Lines{"goto 1", "state", "legal_moves"}));
  Answer("");
  AnswerState(state, "B2");
  EXPECT_EQ(Sent(), (Lines{"genmove black", "state", "legal_moves"}));
}

TEST_F(Session, AnalysesTheMovementPhaseAndReturnsToWhereTheGameWas) {
  Sent();
  FixtureState state;
  state.Cells = "wB.Wb.";
  state.Phase = "movement";
  state.Moves = SETUP_DONE;
  state.Moves.push_back({"white", "B1-A1", {"C1"}, 0, 0, 0});
  state.Moves.push_back({"black", "B2-C2", {}, 0, 0, 0});
  state.HalfMove = 7;
  AnswerState(state, "");
  EXPECT_EQ(Act("analyse 100"), 200);
  // Position 6, the first after the setup, then 7 and 8.
  EXPECT_EQ(Sent(), (Lines{"goto 6", "evaluate 100"}));
  EXPECT_EQ(Act("undo"), 409);
  Answer("");
  Answer("value 1.5 exact 0 move B1-A1 depth 2 positions 10");
  EXPECT_EQ(Sent(), (Lines{"goto 7", "evaluate 100"}));
  Answer("");
  // Black to move in 7 finds 2 for itself: -2 for White.
  Answer("value 2 exact 0 move B2-C2 depth 2 positions 10");
  EXPECT_EQ(Sent(), (Lines{"goto 8", "evaluate 100"}));
  Answer("");
  // The end of the game has no evaluation: its value is the score.
  Answer("The game has already ended in this position!", 0, "game_over");
  EXPECT_EQ(Sent(), (Lines{"final_score"}));
  Answer("B+2");
  EXPECT_EQ(Sent(), (Lines{"goto 7", "state", "legal_moves"}));
  AnswerState(state, "");
  const JsonValue view = View();
  const JsonValue& analysis = *JsonMember(view, "analysis");
  EXPECT_EQ(JsonMember(analysis, "state")->Text, "done");
  EXPECT_EQ(JsonMember(analysis, "done")->Number, 3);
  const JsonValue& history = *JsonMember(view, "history");
  EXPECT_EQ(JsonMember(history.Items[6], "analysed")->Number, 1.5);
  EXPECT_EQ(JsonMember(history.Items[7], "analysed")->Number, -2);
  EXPECT_EQ(JsonMember(history.Items[8], "analysed")->Number, -2000);
  EXPECT_TRUE(JsonMember(history.Items[8], "analysedExact")->BoolFlag);
  // White's half-move to 7 lost 3.5, Black's to 8 gained: only White's
  // is marked.
  const JsonValue& worst = *JsonMember(analysis, "worst");
  ASSERT_EQ(worst.Items.size(), 1u);
  EXPECT_EQ(JsonMember(worst.Items[0], "n")->Number, 7);
  EXPECT_EQ(JsonMember(worst.Items[0], "drop")->Number, 3.5);
}

// The hint is the computer's best: a level below full strength is raised
// to it, and a level the page has not learnt asks at the game's default.
TEST_F(Session, AsksTheHintAtFullStrength) {
  struct Case {
    const char* Setting;  // nullptr: the level is not known
    const char* Sent;
  };
  const Case cases[] = {
      {nullptr, "evaluate 5000"},
      {"level 300", "evaluate 1000"},
      {"level 1000", "evaluate 1000"},
      {"level 40000000", "evaluate 40000000"},
  };
  FixtureState state;
  state.Cells = "wB.Wb.";
  state.Phase = "movement";
  state.Moves = SETUP_DONE;
  Sent();
  AnswerState(state, "A2-C2 A1-B1");
  for (const Case& c : cases) {
    if (c.Setting) {
      EXPECT_EQ(Act(c.Setting), 200);
      EXPECT_EQ(Sent(), (Lines{c.Setting}));
      Answer("");
    }
    std::string message;
    EXPECT_EQ(Act("hint", &message), 200);
    EXPECT_EQ(Sent(), (Lines{c.Sent})) << (c.Setting ? c.Setting : "no level");
    Answer("value 0.75 exact 0 move A1-B1 depth 3 positions 99");
    const JsonValue view = View();
    const JsonValue* hint = JsonMember(view, "hint");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(std::to_string(static_cast<long>(JsonMember(*hint, "level")->Number)),
              std::string(c.Sent).substr(9));
  }
}

TEST_F(Session, DropsTheHintOnceTheGameLeavesItsPosition) {
  Sent();
  FixtureState state;
  state.Cells = "wB.Wb.";
  state.Phase = "movement";
  state.Moves = SETUP_DONE;
  AnswerState(state, "A2-C2 A1-B1");
  EXPECT_EQ(Act("hint"), 200);
  EXPECT_EQ(Sent(), (Lines{"evaluate 5000"}));
  Answer("value 0.75 exact 0 move A1-B1 depth 3 positions 99");
  JsonValue view = View();
  const JsonValue* hint = JsonMember(view, "hint");
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(JsonMember(*hint, "text")->Text, "A1-B1");
  const JsonValue& arrow = *JsonMember(*hint, "arrow");
  EXPECT_EQ(arrow.Items[0].Number, 0);
  EXPECT_EQ(arrow.Items[1].Number, 1);
  EXPECT_EQ(arrow.Items[2].Number, 1);
  EXPECT_EQ(arrow.Items[3].Number, 1);
  // A failed command re-reads the same state: the hint stays.
  EXPECT_EQ(Act("load missing"), 200);
  Sent();
  Answer("cannot read", 0, "file_error");
  AnswerState(state, "A2-C2 A1-B1");
  EXPECT_EQ(Act("cont"), 200);
  Sent();
  Answer("");
  AnswerState(state, "A2-C2 A1-B1");
  view = View();
  EXPECT_NE(JsonMember(view, "hint"), nullptr);
  // Stepped back and forth again, to the same half-move: it is dropped.
  EXPECT_EQ(Act("back"), 200);
  Sent();
  Answer("");
  state.HalfMove = 5;
  AnswerState(state, "");
  EXPECT_EQ(Act("forward"), 200);
  Sent();
  Answer("");
  state.HalfMove = -1;
  AnswerState(state, "A2-C2 A1-B1");
  view = View();
  EXPECT_EQ(JsonMember(view, "hint"), nullptr);
}

TEST_F(Session, TakesNoReplyThatAnswersNoCommandOfItsOwn) {
  Sent();
  ProtocolReply stray;
  stray.Id = 999;
  stray.OkFlag = 1;
  stray.Text = "{}";
  SessionTakeReply(session, stray);
  stray.Id = -1;
  SessionTakeReply(session, stray);
  EXPECT_EQ(session.Commands.Pending.size(), 2u);
  EXPECT_FALSE(JsonMember(View(), "known")->BoolFlag);
}

TEST_F(Session, RefusesAFloodOfActions) {
  Sent();
  AnswerState(FixtureState{}, "A2");
  int refused = 0;
  for (int i = 0; i < 3 * MAX_WAITING_COMMANDS; ++i) refused += Act("hint") == 429;
  EXPECT_GT(refused, 0);
  EXPECT_LE(session.Commands.Pending.size(), static_cast<size_t>(MAX_WAITING_COMMANDS));
}
TEST_F(Session, ShowsTheGamesErrorsLineByLineHoweverTheyArrive) {
  SessionTakeErrors(session, "Warning! Config file could not");
  SessionTakeErrors(session, " be opened!\nsecond\r\n");
  SessionTakeErrors(session, "cut short by the end");
  SessionChildEnded(session, 1);
  const JsonValue view = View();
  const JsonValue& messages = *JsonMember(view, "messages");
  ASSERT_EQ(messages.Items.size(), 4u);
  EXPECT_EQ(messages.Items[0].Items[1].Text, "Warning! Config file could not be opened!");
  EXPECT_EQ(messages.Items[1].Items[1].Text, "second");
  EXPECT_EQ(messages.Items[2].Items[1].Text, "cut short by the end");
  EXPECT_EQ(messages.Items[3].Items[1].Text, "The game program ended (exit status 1).");
  EXPECT_EQ(JsonMember(view, "child")->Text, "ended");
}

TEST(SessionOptions, TakesWhoPlaysAndTheLevelFromTheGamesOptions) {
  const struct {
    std::vector<std::string> Options;
    int Players, HumanColor, Level;
  } cases[] = {
      {{}, 1, WHITE, -1},
      {{"-players=2", "-color=b", "-level=40000000"}, 2, BLACK, 40000000},
      {{"-color=black", "-color=white", "-players=0"}, 0, WHITE, -1},
      // Values the game refuses are the game's to complain about.
      {{"-players=3", "-color=x", "-level=-5", "-level=1x", "-level=99999999999"}, 1, WHITE, -1},
      {{"-config=my.cfg", "-gui", "-setup=r"}, 1, WHITE, -1},
  };
  for (const auto& c : cases) {
    PlaySession session;
    SessionTakeGameOptions(session, c.Options);
    EXPECT_EQ(session.Players, c.Players) << c.Options.size();
    EXPECT_EQ(session.HumanColor, c.HumanColor) << c.Options.size();
    EXPECT_EQ(session.Level, c.Level) << c.Options.size();
  }
  PlaySession drawn;
  SessionTakeGameOptions(drawn, {"-color=random"});
  EXPECT_EQ(drawn.RandomColorFlag, 1);
}

TEST(SessionSettings, TakesWhoPlaysAndTheLevelFromTheGamesSettings) {
  const struct {
    const char* Reply;
    int Players, HumanColor, RandomColorFlag, Level;
  } cases[] = {
      {"level 300 players 2 color black computer white setup normal boardsize 11 5", 2, BLACK, 0,
       300},
      {"level 40000000 players 0 color white computer black setup random boardsize 7 3", 0, WHITE,
       0, 40000000},
      // A random colour: the player has the side the game did not draw.
      {"level 5000 players 1 color random computer white setup normal boardsize 11 5", 1, BLACK, 1,
       5000},
      {"level 5000 players 1 color random computer black setup normal boardsize 11 5", 1, WHITE, 1,
       5000},
      // Fields it does not know, and values out of range, change nothing.
      {"engine strong level 99999999999 players 3 color green", 1, WHITE, 0, -1},
      {"", 1, WHITE, 0, -1},
  };
  for (const auto& c : cases) {
    PlaySession session;
    SessionTakeSettings(session, c.Reply);
    EXPECT_EQ(session.Players, c.Players) << c.Reply;
    EXPECT_EQ(session.HumanColor, c.HumanColor) << c.Reply;
    EXPECT_EQ(session.RandomColorFlag, c.RandomColorFlag) << c.Reply;
    EXPECT_EQ(session.Level, c.Level) << c.Reply;
  }
}
}  // namespace
