#include "display/play/game_driver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The driver between the page and the game: which lines reach the game,
// when, and what the answers are taken for. The game is played by the
// test, which prints what the game would print.

namespace {
class Driver : public ::testing::Test {
 protected:
  void SetUp() override {
    driver = std::make_unique<GameDriver>();
    InitGameDriver(*driver, 5, 3);
    driver->WriteLine = [this](const std::string& line) {
      sent.push_back(line);
      return 0;
    };
    DriverChildStarted(*driver);
  }

  void Print(const std::string& text) { DriverTakeOutput(*driver, text.data(), text.size()); }

  // A board of the game, for the side to move.
  void PrintBoard(const char* side) {
    Print(std::string("\n") + side +
          " is moving\x1b[47m\n3    0.  0.  0.  0.\n2  0.  0.  0.  0.  0.\n1    0.  0.  0.  0.\n"
          "------------------------\n         A   B   C   D   E\x1b[0m\n");
  }

  int Act(const std::string& body, std::string* message = nullptr) {
    PageAction action;
    std::string error;
    EXPECT_TRUE(ParsePageAction(body, action, error)) << body << ": " << error;
    std::string text;
    const int status = DriverAction(*driver, action, text);
    if (message) *message = text;
    return status;
  }

  // The game's start: the settings are asked, one line per prompt.
  void AnswerSettingQueries() {
    Print("Move (0/0), your move: ");
    Print("Current Level is 1500.\nMove (0/0), your move: ");
    Print("Number of human players is 1.\nMove (0/0), your move: ");
    Print("Move highlighting in GUI is enabled.\nMove (0/0), your move: ");
    Print("You are playing the WHITE stones\nMove (0/0), your move: ");
    ASSERT_EQ(sent, (std::vector<std::string>{"/level", "/players", "/highlighting", "/color"}));
    sent.clear();
  }

  std::unique_ptr<GameDriver> driver;
  std::vector<std::string> sent;
};

TEST_F(Driver, SendsOneLineAtATimeAndOnlyWhenTheGameWaits) {
  AnswerSettingQueries();
  EXPECT_EQ(driver->Level, 1500);
  EXPECT_EQ(driver->Players, 1);
  EXPECT_EQ(driver->Highlighting, 1);
  EXPECT_EQ(driver->HumanColor, WHITE);

  EXPECT_EQ(Act("move b2"), 200);
  EXPECT_EQ(sent, (std::vector<std::string>{"B2"}));
  // Until the game prompts again no move is taken, and commands wait.
  EXPECT_EQ(Act("move C2"), 409);
  EXPECT_EQ(Act("undo"), 200);
  EXPECT_EQ(Act("hint"), 200);
  EXPECT_EQ(sent.size(), 1u);
  PrintBoard("BLACK");
  Print("Tessaly does setup move: (C1)\n");
  PrintBoard("WHITE");
  Print("Move (2/2), your move: ");
  EXPECT_EQ(sent, (std::vector<std::string>{"B2", "/undo"}));
  Print("There is nothing to undo!\nMove (2/2), your move: ");
  EXPECT_EQ(sent, (std::vector<std::string>{"B2", "/undo", "/evaluate"}));
  Print("Evaluation during setup is not availible!\nMove (2/2), your move: ");
  EXPECT_EQ(sent.size(), 3u);

  // A new game and a load stop a running game first.
  sent.clear();
  EXPECT_EQ(Act("new"), 200);
  Print("Move (2/2), game stopped: ");
  EXPECT_EQ(sent, (std::vector<std::string>{"/stop", "/new"}));
  sent.clear();
  Print("Move (0/0), your move: ");
  EXPECT_EQ(Act("load my-game"), 200);
  Print("Move (0/0), game stopped: ");
  EXPECT_EQ(sent, (std::vector<std::string>{"/stop", "/load my-game"}));
}

TEST_F(Driver, PlaysAMoveOnlyInTheHalfMoveItWasChosenIn) {
  AnswerSettingQueries();
  EXPECT_EQ(Act("move b2 0"), 200);
  PrintBoard("BLACK");
  Print("Tessaly does setup move: (C1)\n");
  PrintBoard("WHITE");
  Print("Move (2/2), your move: ");
  // The second click of a double click arrives after the game's answer.
  std::string message;
  EXPECT_EQ(Act("move b2 0", &message), 409);
  EXPECT_NE(message.find("nothing was played"), std::string::npos);
  EXPECT_EQ(sent, (std::vector<std::string>{"B2"}));
  EXPECT_EQ(Act("move a2 2"), 200);
  EXPECT_EQ(sent, (std::vector<std::string>{"B2", "A2"}));
}

TEST_F(Driver, RefusesAFloodOfClicks) {
  AnswerSettingQueries();
  Print("Tessaly does move: (A2-B2)\n");  // the game thinks; no prompt comes
  driver->WaitingFlag = 0;
  int refused = 0;
  for (int i = 0; i < 3 * MAX_QUEUED_LINES; ++i) refused += Act("back") == 429;
  EXPECT_EQ(refused, 2 * MAX_QUEUED_LINES);
  EXPECT_TRUE(sent.empty());
  std::string message;
  EXPECT_EQ(Act("back", &message), 429);
  EXPECT_NE(message.find("wait"), std::string::npos);
}

TEST_F(Driver, RefusesEverythingOnceTheGameHasEnded) {
  AnswerSettingQueries();
  DriverChildEnded(*driver, 0);
  std::string message;
  EXPECT_EQ(Act("undo", &message), 409);
  EXPECT_EQ(message, "The game program ended.");
  EXPECT_NE(DriverJson(*driver).find("\"child\":\"ended\""), std::string::npos);
}

TEST_F(Driver, AnalysesEveryPositionAndReturnsWhereTheGameWas) {
  AnswerSettingQueries();
  Print("Move (3/3), your move: ");
  EXPECT_EQ(Act("analyse 1200"), 200);
  EXPECT_EQ(Act("undo"), 409);  // the analysis has the game now
  // The game's answers for positions 0 to 3: setup, then values printed
  // for the side to move, then the end.
  const char* const sides[] = {"WHITE", "BLACK", "WHITE", "BLACK"};
  const char* const answers[] = {
      "Evaluation during setup is not availible!\n",
      "The value is 0.50, best move: A1-B1  (depth: 2, Evaluated pos.: 300)\n",
      "The value is 1500.00, best move: C3-C2  (depth: 2, Evaluated pos.: 280)\n",
      "The exact value is -2.00, best move: PASS  (depth: 4, Evaluated pos.: 20)\n",
  };
  std::vector<std::string> expected;
  for (int n = 0; n <= 3; ++n) {
    // The step to the position, then its evaluation.
    PrintBoard(sides[n]);
    Print("Move (" + std::to_string(n) + "/3), game stopped: ");
    expected.push_back(n == 0 ? "/back 3" : "/forward 1");
    expected.push_back("/evaluate 1200");
    ASSERT_EQ(sent, expected) << "position " << n;
    Print(std::string(answers[n]) + "Move (" + std::to_string(n) + "/3), game stopped: ");
  }
  // Back at the end, where the game ran: it goes on.
  expected.push_back("/cont");
  EXPECT_EQ(sent, expected);
  EXPECT_EQ(driver->Analysis, ANALYSIS_DONE);
  EXPECT_EQ(driver->AnalysisDone, 4);
  const GameRecord& r = driver->Record;
  EXPECT_FALSE(r.Entries[0].AnalysedFlag);
  EXPECT_DOUBLE_EQ(r.Entries[1].Analysed, -0.5);  // Black to move: seen from White
  EXPECT_DOUBLE_EQ(r.Entries[2].Analysed, 1500.0);
  // An exact value is a stone difference, 1000 of the evaluation's units.
  EXPECT_DOUBLE_EQ(r.Entries[3].Analysed, 2000.0);
  EXPECT_TRUE(r.Entries[3].AnalysedExactFlag);
  EXPECT_STREQ(r.Entries[2].AnalysedBest, "C3-C2");
  // So White's move from a position valued 1500 to a win by two stones
  // gains; it is not marked as a loss.
}

TEST_F(Driver, StepsThroughALoadedGameOnceToLearnItsHalfMoves) {
  AnswerSettingQueries();
  EXPECT_EQ(Act("load saved"), 200);
  Print("Move (0/0), game stopped: ");
  EXPECT_EQ(sent, (std::vector<std::string>{"/stop", "/load saved"}));
  sent.clear();
  Print("Loading game from file: \"saved.klg\"!\nloading game was successful.\n");
  PrintBoard("BLACK");
  Print("The game has NOT ended yet (current score: 1:1)\nMove (3/3), game stopped: ");
  // From the start to the end, where the load left the game; nothing else
  // is taken meanwhile.
  std::vector<std::string> expected = {"/back 3"};
  EXPECT_EQ(sent, expected);
  EXPECT_EQ(Act("undo"), 409);
  for (int n = 0; n < 3; ++n) {
    Print("Move (" + std::to_string(n) + "/3), game stopped: ");
    expected.push_back("/forward 1");
    EXPECT_EQ(sent, expected) << "at " << n;
  }
  Print("Move (3/3), game stopped: ");
  EXPECT_EQ(sent, expected);
  EXPECT_EQ(driver->Analysis, ANALYSIS_IDLE);
  EXPECT_EQ(Act("undo"), 200);
}

TEST(WorstHalfMoves, AreTheLargestLossesOfEachSide) {
  // Values seen from White; White moves in even positions.
  const double values[] = {0, 1, -2, -1, -1, 3, 2, 2.5, -4};
  const int valid[] = {1, 1, 1, 1, 1, 1, 0, 1, 1};
  const int side[] = {0, 1, 0, 1, 0, 1, 0, 1, 0};
  MarkedHalfMove worst[2 * WORST_PER_SIDE];
  const int n = FindWorstHalfMoves(values, valid, side, 0, 8, worst);
  std::vector<std::string> got;
  for (int i = 0; i < n; ++i) {
    got.push_back(std::to_string(worst[i].MoveNr) + ":" + std::to_string(worst[i].Side) + ":" +
                  std::to_string(static_cast<int>(worst[i].Drop * 100)));
  }
  // Every half-move gains for its side, and the one from 6 has no value
  // to compare: nothing is lost.
  EXPECT_TRUE(got.empty()) << got.size();

  const double swing[] = {0, -1, 2, -3, 4, -5, 6, -7};
  const int all[] = {1, 1, 1, 1, 1, 1, 1, 1};
  const int turns[] = {0, 1, 0, 1, 0, 1, 0, 1};
  const int m = FindWorstHalfMoves(swing, all, turns, 0, 7, worst);
  got.clear();
  for (int i = 0; i < m; ++i) {
    got.push_back(std::to_string(worst[i].MoveNr) + ":" + std::to_string(worst[i].Side) + ":" +
                  std::to_string(static_cast<int>(worst[i].Drop)));
  }
  // White loses 1, 5, 9 and 13 with the half-moves to 1, 3, 5 and 7;
  // Black 3, 7 and 11 with those to 2, 4 and 6. The three worst of each.
  EXPECT_EQ(got,
            (std::vector<std::string>{"7:0:13", "5:0:9", "3:0:5", "6:1:11", "4:1:7", "2:1:3"}));
}
}  // namespace
