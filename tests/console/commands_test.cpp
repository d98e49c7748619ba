#include "console/commands.h"

#include <gtest/gtest.h>

#include <string>

#include "base/settings.h"

namespace {
struct CommandCase {
  const char* line;
  int command;
  const char* rest;  // the line after the call
};

class CommandMatching : public ::testing::TestWithParam<CommandCase> {
 protected:
  void SetUp() override { InitCommands(); }
};

TEST_P(CommandMatching, FindsCommandAndArguments) {
  std::string line = GetParam().line;
  EXPECT_EQ(GetCommand(line), GetParam().command) << GetParam().line;
  EXPECT_EQ(line, GetParam().rest) << GetParam().line;
}

INSTANTIATE_TEST_SUITE_P(
    Words, CommandMatching,
    ::testing::Values(
        // Full names, slashes optional and repeatable, abbreviations.
        CommandCase{"/undo", 4, ""}, CommandCase{"undo", 4, ""}, CommandCase{"//undo", 4, ""},
        CommandCase{"/u", 4, ""}, CommandCase{"/und", 4, ""}, CommandCase{"/about", 26, ""},
        CommandCase{"/highlighting", 25, ""},
        // Case counts, and a word longer than every name matches nothing.
        CommandCase{"/UNDO", COMMAND_UNKNOWN, "/UNDO"},
        CommandCase{"/quitt", COMMAND_UNKNOWN, "/quitt"},
        // Ambiguous prefixes, and the shortest unique ones.
        CommandCase{"/s", COMMAND_UNKNOWN, "/s"}, CommandCase{"/st", COMMAND_UNKNOWN, "/st"},
        CommandCase{"/sta", COMMAND_UNKNOWN, "/sta"}, CommandCase{"/star", 7, ""},
        CommandCase{"/stat", 21, ""}, CommandCase{"/sto", 8, ""}, CommandCase{"f", 6, ""},
        CommandCase{"n", 10, ""}, CommandCase{"p", 14, ""}, CommandCase{"i", 17, ""},
        CommandCase{"e", 18, ""}, CommandCase{"m", 19, ""}, CommandCase{"q", 23, ""},
        CommandCase{"g", 24, ""}, CommandCase{"l", COMMAND_UNKNOWN, "l"},
        CommandCase{"r", COMMAND_UNKNOWN, "r"}, CommandCase{"b", COMMAND_UNKNOWN, "b"},
        CommandCase{"c", COMMAND_UNKNOWN, "c"}, CommandCase{"a", COMMAND_UNKNOWN, "a"},
        CommandCase{"h", COMMAND_UNKNOWN, "h"}, CommandCase{"le", 13, ""},
        CommandCase{"li", 12, ""}, CommandCase{"ra", 16, ""}, CommandCase{"re", 3, ""},
        CommandCase{"co", COMMAND_UNKNOWN, "co"}, CommandCase{"con", 9, ""},
        CommandCase{"col", 15, ""},
        // The empty command: nothing, only slashes, or a slash and a space.
        CommandCase{"", COMMAND_EMPTY, ""}, CommandCase{"///", COMMAND_EMPTY, ""},
        CommandCase{"/ save", COMMAND_EMPTY, "save"},
        // Arguments are what follows the word, trimmed; a tab is part of it.
        CommandCase{"/back 0x10", 5, "0x10"}, CommandCase{"/load my game", 1, "my game"},
        CommandCase{"/u   two words \t", 4, "two words"},
        CommandCase{"/undo\tnow", COMMAND_UNKNOWN, "/undo\tnow"}, CommandCase{"/quit\n", 23, ""},
        // A move typed while the game is stopped is no command.
        CommandCase{"A3-C3", COMMAND_UNKNOWN, "A3-C3"}));

TEST(CommandList, HoldsTheNamesInNumberOrder) {
  InitCommands();
  const struct {
    int number;
    const char* name;
  } names[] = {{0, ""},      {1, "load"},  {5, "back"},  {11, "boardsize"}, {16, "randomsetup"},
               {22, "help"}, {23, "quit"}, {26, "about"}};
  for (const auto& n : names) EXPECT_STREQ(CommandList[n.number], n.name);
}

class Execution : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDefaultConfiguration();
    InitCommands();
  }
  // Runs the command and gives what it printed.
  std::string Run(int command, const char* arguments) {
    std::string text = arguments;
    ::testing::internal::CaptureStdout();
    ExecuteCommand(command, text, history, moveNr, levelWeights, gameComputerColor, searchDepth,
                   quitFlag);
    return ::testing::internal::GetCapturedStdout();
  }
  static GameHistory history;
  WeightSet levelWeights{};
  int moveNr = 0, gameComputerColor = BLACK, searchDepth = 0, quitFlag = 0;
};
GameHistory Execution::history;

TEST_F(Execution, EmptyCommandDoesNothing) {
  EXPECT_EQ(Run(COMMAND_EMPTY, "save"), "");
  EXPECT_EQ(quitFlag, 0);
  EXPECT_EQ(GlobCfg.GameRunFlag, 1);
}

TEST_F(Execution, UnknownCommandIsAnswered) {
  EXPECT_EQ(Run(COMMAND_UNKNOWN, "/frobnicate"), "unknown command! (Try /help for help)\n");
  EXPECT_EQ(quitFlag, 0);
}

TEST_F(Execution, QuitIsRefusedWhileTheGameRuns) {
  GlobCfg.GameRunFlag = 1;
  EXPECT_EQ(Run(COMMAND_QUIT, ""), "A game is running! Stop it before exiting tessaly!\n");
  EXPECT_EQ(quitFlag, 0);
}

TEST_F(Execution, QuitEndsAStoppedGame) {
  GlobCfg.GameRunFlag = 0;
  EXPECT_EQ(Run(COMMAND_QUIT, "now"), "See you :-)\n");
  EXPECT_EQ(quitFlag, 1);
}

TEST_F(Execution, NumbersWithoutCommandAreAnInternalFault) {
  for (int command : {27, 29, -1}) {
    EXPECT_EXIT(Run(command, ""), ::testing::ExitedWithCode(1), "") << command;
  }
}
}  // namespace
