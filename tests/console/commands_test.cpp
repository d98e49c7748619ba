/*
 * Checks how typed lines become command numbers and what executing those commands does to a game.
 * GetCommand takes the command word off the line and leaves the arguments, which ExecuteCommand
 * then applies to a CommandState, to the history it refers to and to the global GlobCfg. The
 * fixtures' Run helpers capture the printed answer and read the changed state back, so consecutive
 * calls continue the same session. InitCommands has to run before matching, and a start position
 * must exist before half-moves are played. Because Game and GlobCfg outlive a test, the fixtures
 * set them up anew.
 */
#include "console/commands.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>

#include "base/settings.h"
#include "base/support.h"
#include "console/board_display.h"
#include "records/saved_game.h"
#include "rules/end_of_game.h"
#include "rules/movegen.h"
#include "rules/start_position.h"

namespace {
// One typed line with the expected number and remainder. A recognised word is removed together
// with its slashes, while an unknown line must come back untouched so that it can still be read as
// something else.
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
  // A modifiable copy, because GetCommand shortens the line it is given.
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
        CommandCase{"A3-C3", COMMAND_UNKNOWN, "A3-C3"},
        // An added command is found only by a word that names no older one:
        // every abbreviation of move still means move.
        CommandCase{"/moves", COMMAND_MOVES, ""}, CommandCase{"moves c3", COMMAND_MOVES, "c3"},
        CommandCase{"/move", 19, ""}, CommandCase{"/mov", 19, ""},
        CommandCase{"/movesx", COMMAND_UNKNOWN, "/movesx"}));

// A command typed by its full name is the command of that number, and each
// entry of the table is found by its own name, with its argument after it.
TEST(CommandList, EveryNameTypedInFullFindsItsCommand) {
  InitCommands();
  const struct {
    int number;
    const char* name;
  } names[] = {{1, "load"},  {5, "back"},  {11, "boardsize"}, {16, "randomsetup"},
               {22, "help"}, {23, "quit"}, {26, "about"}};
  for (const auto& n : names) {
    std::string line = std::string("/") + n.name;
    EXPECT_EQ(GetCommand(line), n.number) << n.name;
  }
  // Entry 0 is skipped. For the others the index in CommandList is itself the command number, so
  // inserting or reordering entries would change the numbers.
  for (int i = 1; i < NUM_COMMANDS; ++i) {
    std::string line = std::string("/") + CommandList[i].Name + " 12";
    EXPECT_EQ(GetCommand(line), i) << CommandList[i].Name;
    EXPECT_EQ(line, "12") << CommandList[i].Name;
  }
  // Added commands carry their number in the entry, as their index does not give it. Iterating by
  // reference matters: FindCommand is expected to return the address of the table entry, which a
  // copy would not have.
  for (const Command& added : AddedCommandList) {
    std::string line = std::string("/") + added.Name + " 12";
    EXPECT_EQ(GetCommand(line), added.Number) << added.Name;
    EXPECT_EQ(FindCommand(added.Number), &added) << added.Name;
  }
  // The numbers between the two tables and after them name no command.
  EXPECT_EQ(FindCommand(27), nullptr);
  EXPECT_EQ(FindCommand(COMMAND_UNKNOWN), nullptr);
  EXPECT_EQ(FindCommand(FIRST_ADDED_COMMAND + NUM_ADDED_COMMANDS), nullptr);
}

// Runs commands on default settings without a played game. It suits commands that only answer or
// change flags; whatever needs positions belongs in the Commands fixture.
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
    // ExecuteCommand reports its results through this state. They are read back below so that the
    // assertions, and a further Run in the same test, see them.
    CommandState state{history, levelWeights, moveNr, gameComputerColor, searchDepth, quitFlag};
    ExecuteCommand(command, text, state);
    moveNr = state.MoveNr;
    gameComputerColor = state.GameComputerColor;
    searchDepth = state.SearchDepth;
    quitFlag = state.QuitFlag;
    return ::testing::internal::GetCapturedStdout();
  }
  // Shared by the tests of this fixture and not reset in SetUp, so a test must not rely on its
  // contents.
  static GameHistory history;
  WeightSet levelWeights{};
  int moveNr = 0, gameComputerColor = BLACK, searchDepth = 0, quitFlag = 0;
};
GameHistory Execution::history;

TEST_F(Execution, EmptyCommandDoesNothing) {
  EXPECT_EQ(Run(COMMAND_EMPTY, "save"), "");
  EXPECT_EQ(quitFlag, 0);
  // The default configuration has the game running, and an empty command must leave it so.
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
  // The superfluous argument is ignored and does not prevent quitting.
  EXPECT_EQ(Run(COMMAND_QUIT, "now"), "See you :-)\n");
  EXPECT_EQ(quitFlag, 1);
}

TEST_F(Execution, NumbersWithoutCommandAreAnInternalFault) {
  // 27 lies between the two tables, and no command follows the added ones.
  for (int command : {27, FIRST_ADDED_COMMAND + NUM_ADDED_COMMANDS, -1}) {
    // The process is expected to exit with status 1, so the call runs in a child. The empty
    // pattern accepts whatever is written to standard error.
    EXPECT_EXIT(Run(command, ""), ::testing::ExitedWithCode(1), "") << command;
  }
}

// Plays count half-moves from a start position into h: placements on the
// first empty space in scan order, then the first stack move listed, or a
// pass. Returns the number of half-moves made, fewer when the game ended.
int PlayGame(GameHistory& h, int count) {
  int n = 0;
  for (; n < count; ++n) {
    const Position& p = h.PositionList[n];
    Position& next = h.PositionList[n + 1];
    Move m{};
    // The order of the branches matters. A position in setup is not tested for its end, and an
    // ended game must stop here before the lack of moves is taken for a pass.
    if (p.SetupCount != 0) {
      bool found = false;
      // Scans row by row from the top. On the 11 x 5 board the first placement falls on x = 2, y =
      // 0, which is C5, because the row's first two columns are off the board.
      for (int y = 0; y < p.YDim && !found; ++y)
        for (int x = 0; x < p.XDim && !found; ++x)
          if (IsOnBoard(p, x, y) && p.Board[x][y].Owner == EMPTY) {
            m = Move{SETUP_MOVE, x, y, 0};
            found = true;
          }
      DoSetupMove(p, m, next);
    } else if (IsEndPosition(p) != 0) {
      break;
    } else if (GetNumMoves(p) == 0) {
      next = p;
      // Flips the side, which works because the two players are numbered 0 and 1. The board stays
      // as it is, and the zero-initialised move is recorded for the pass.
      next.ActivePlayer = 1 - p.ActivePlayer;
    } else {
      Move moves[MAX_MOVES];
      GetPossibleMoves(p, moves);
      m = moves[0];
      DoMove(p, m, next);
    }
    h.MoveList[n] = m;
  }
  // Set to the half-moves really made, so positions 0 to n are valid even when the game ended
  // early.
  h.MaxMoveNr = n;
  return n;
}

// Dimensions and number of life stones, in the order in which the tables below list them.
struct Board {
  int x, y, lifeStones;
};

// A game on the board: its start position, then count half-moves.
void NewGame(GameHistory& h, const Board& b, int count) {
  SetDefaultConfiguration();
  GlobCfg.BoardXDim = b.x;
  GlobCfg.BoardYDim = b.y;
  GlobCfg.NumLifeStones = b.lifeStones;
  GenerateEmptyStartPosition(h.PositionList[0], CurrentBoardShape());
  ASSERT_EQ(PlayGame(h, count), count);
}

// One history shared by the Undo and Commands tests. Whoever uses it must play a new game into it
// first, since the previous test's positions are still there.
GameHistory Game;

// A target of -1 stands for nothing to undo.
struct UndoCase {
  Board board;
  int moveNr;
  int target;
};

class Undo : public ::testing::TestWithParam<UndoCase> {
 protected:
  void SetUp() override { InitData(); }
};

TEST_P(Undo, GoesBackTwoHalfMovesOrThree) {
  const UndoCase& c = GetParam();
  NewGame(Game, c.board, c.moveNr);
  // Undo must return to the same side to move. With 49 spaces White is to move at 48 and again at
  // 49, so two steps back from 49 reach 47, where Black moves; a third step gives 46. From 51 two
  // steps reach 49, where White is to move as well.
  EXPECT_EQ(UndoMoveNr(Game, c.moveNr), c.target)
      << c.board.x << "x" << c.board.y << " at " << c.moveNr;
}

INSTANTIATE_TEST_SUITE_P(
    Boards, Undo,
    ::testing::Values(
        // Nothing to undo before the second half-move.
        UndoCase{{11, 5, 3}, 0, -1}, UndoCase{{11, 5, 3}, 1, -1}, UndoCase{{11, 5, 3}, 2, 0},
        // 49 spaces: White makes placement 49 and the first stack move.
        UndoCase{{11, 5, 3}, 48, 46}, UndoCase{{11, 5, 3}, 49, 46}, UndoCase{{11, 5, 3}, 50, 47},
        UndoCase{{11, 5, 3}, 51, 49}, UndoCase{{11, 5, 3}, 52, 50},
        // 8 spaces: Black places last, White moves first; two steps suffice.
        UndoCase{{4, 2, 1}, 8, 6}, UndoCase{{4, 2, 1}, 9, 7}, UndoCase{{4, 2, 1}, 10, 8},
        // 7 spaces on a 3 x 3 board.
        UndoCase{{3, 3, 1}, 7, 4}, UndoCase{{3, 3, 1}, 8, 5}, UndoCase{{3, 3, 1}, 9, 7}));

TEST_F(Undo, KeepsTheSideToMoveThroughoutTheGame) {
  const Board boards[] = {{11, 5, 3}, {4, 2, 1}, {3, 3, 1}, {15, 9, 3}, {6, 3, 2}, {1, 3, 1}};
  for (const Board& b : boards) {
    SetDefaultConfiguration();
    GlobCfg.BoardXDim = b.x;
    GlobCfg.BoardYDim = b.y;
    GlobCfg.NumLifeStones = b.lifeStones;
    GenerateEmptyStartPosition(Game.PositionList[0], CurrentBoardShape());
    // Plays on until the game ends or the history is full, so length is often smaller than the
    // limit and bounds the loop below.
    const int length = PlayGame(Game, MAX_HISTORY - 1);
    // Starts at 2 because nothing can be undone earlier.
    for (int m = 2; m <= length; ++m) {
      const int target = UndoMoveNr(Game, m);
      // Fatal on purpose: a negative target would be used as an array index two lines further
      // down.
      ASSERT_GE(target, 0) << m;
      EXPECT_TRUE(target == m - 2 || target == m - 3) << m;
      EXPECT_EQ(Game.PositionList[target].ActivePlayer, Game.PositionList[m].ActivePlayer)
          << b.x << "x" << b.y << " undo at " << m << " goes to " << target;
    }
  }
}

// The result is clamped to the range 0 to max: from 3, 1000 steps end at 5 and -16 steps at 0.
// Steps are long long because going back negates the typed number, and the negation of INT_MIN,
// 2147483648, does not fit an int.
TEST(Steps, StayWithinTheHistory) {
  const struct {
    int moveNr;
    long long steps;
    int max;
    int expected;
  } cases[] = {{3, -1, 5, 2},
               {3, 1, 5, 4},
               {3, 0, 5, 3},
               {3, -16, 5, 0},
               {3, 1000, 5, 5},
               {0, -1, 0, 0},
               {5, 1, 5, 5},
               {3, INT_MAX, 5, 5},
               {3, -(long long)INT_MIN, 5, 5},
               {3, INT_MIN, 5, 0},
               {3, -(long long)INT_MAX, 5, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(StepMoveNr(c.moveNr, c.steps, c.max), c.expected) << c.moveNr << " " << c.steps;
}

// A game of five placements on the standard board, stopped or running at
// position moveNr, with a raised search depth.
class Commands : public ::testing::Test {
 protected:
  // Also called inside the table loops below to give each case a fresh game. It does not restore
  // gameComputerColor or quitFlag, so those carry over from one case to the next. NewGame resets
  // GlobCfg, which leaves the game running until a test stops it.
  void SetUp() override {
    InitData();
    InitCommands();
    NewGame(Game, {11, 5, 3}, 5);
    GlobCfg.NumHumanPlayers = 2;
    moveNr = 5;
    // Any nonzero value would do; it lets a test tell a command that resets the depth to 0 from
    // one that leaves it alone.
    searchDepth = 7;
  }
  std::string Run(int command, const std::string& arguments) {
    std::string text = arguments;
    ::testing::internal::CaptureStdout();
    CommandState state{Game, levelWeights, moveNr, gameComputerColor, searchDepth, quitFlag};
    ExecuteCommand(command, text, state);
    moveNr = state.MoveNr;
    gameComputerColor = state.GameComputerColor;
    searchDepth = state.SearchDepth;
    quitFlag = state.QuitFlag;
    return ::testing::internal::GetCapturedStdout();
  }
  // The commands put an empty line before the board, hence the leading line feed. The text depends
  // on the GlobCfg of the moment, so call this after the command under test.
  std::string Shown(const Position& p) {
    ::testing::internal::CaptureStdout();
    PrintPosition(p);
    return "\n" + ::testing::internal::GetCapturedStdout();
  }
  static std::string FilePath(const char* name) { return ::testing::TempDir() + name; }

  WeightSet levelWeights{};
  int moveNr = 0, gameComputerColor = WHITE, searchDepth = 0, quitFlag = 0;
};

TEST_F(Commands, RefusedWhileTheGameRuns) {
  const struct {
    int command;
    const char* arguments;
    const char* said;
  } cases[] = {
      {COMMAND_LOAD, "", "A game is running! Stop it before loading a game!\n"},
      {COMMAND_NEW, "", "A game is running! Stop it before creating a new one!\n"},
      {COMMAND_BOARDSIZE, "3 2",
       "A game is running! Stop it before changing boardsize and creating a new one!\n"},
      {COMMAND_IMPORT, "game.log", "A game is running! Stop it before importing a game!\n"},
      {COMMAND_QUIT, "", "A game is running! Stop it before exiting tessaly!\n"},
      {COMMAND_START, "", "game is already started!"},
      {COMMAND_CONT, "", "game is already running!\n"},
  };
  for (const auto& c : cases) {
    SetUp();
    GlobCfg.GameRunFlag = 1;
    // Position 3 of 5 has room on both sides, so an unwanted step in either direction would show.
    moveNr = 3;
    EXPECT_EQ(Run(c.command, c.arguments), c.said) << CommandList[c.command].Name;
    EXPECT_EQ(moveNr, 3);
    EXPECT_EQ(Game.MaxMoveNr, 5);
    EXPECT_EQ(searchDepth, 7);
    EXPECT_EQ(quitFlag, 0);
    EXPECT_EQ(GlobCfg.GameRunFlag, 1);
    EXPECT_EQ(GlobCfg.BoardXDim, 11);
    // The first placement puts a life stone on C5. If it is still there, the refused command has
    // not overwritten the history.
    EXPECT_EQ(Game.PositionList[1].Board[2][0].Owner, LIFE);
  }
}

TEST_F(Commands, ResetTheSearchDepthOrKeepIt) {
  const std::string saved = FilePath("depth.klg");
  const struct {
    int command;
    std::string arguments;
    int running;
    int reset;
  } cases[] = {
      {COMMAND_UNDO, "", 1, 1},          {COMMAND_BACK, "", 1, 1},
      {COMMAND_FORWARD, "", 0, 1},       {COMMAND_NEW, "", 0, 1},
      {COMMAND_BOARDSIZE, "11 5", 0, 1}, {COMMAND_LOAD, saved, 0, 1},
      {COMMAND_LEVEL, "10", 1, 1},       {COMMAND_SAVE, saved, 1, 0},
      {COMMAND_REDRAW, "", 1, 0},        {COMMAND_START, "", 0, 0},
      {COMMAND_STOP, "", 1, 0},          {COMMAND_CONT, "", 0, 0},
      {COMMAND_EVALUATE, "d", 1, 0},     {COMMAND_MOVE, "K3", 1, 0},
      {COMMAND_ANALYZE, "", 1, 0},       {COMMAND_ABOUT, "", 1, 0},
      {COMMAND_LIFESTONES, "2", 1, 0},   {COMMAND_PLAYERS, "2", 1, 0},
      {COMMAND_COLOR, "w", 1, 0},        {COMMAND_RANDOMSETUP, "0", 1, 0},
      {COMMAND_STATUS, "1", 1, 0},       {COMMAND_GUI, "0", 1, 0},
      {COMMAND_HIGHLIGHTING, "1", 1, 0},
  };
  // Written before the loop, since the load case needs an existing file.
  ASSERT_EQ(SaveGame(Game, saved), 0);
  for (const auto& c : cases) {
    SetUp();
    // Each case gets the state in which its command is accepted: new, boardsize, load, start and
    // cont are refused while a game runs and would then leave the depth unchanged for the wrong
    // reason.
    GlobCfg.GameRunFlag = c.running;
    moveNr = 4;
    Run(c.command, c.arguments);
    // A failure here means that a command wrongly keeps a depth from an earlier position, or loses
    // one although it should not touch it.
    EXPECT_EQ(searchDepth, c.reset != 0 ? 0 : 7) << CommandList[c.command].Name;
    EXPECT_LE(moveNr, Game.MaxMoveNr) << CommandList[c.command].Name;
    EXPECT_GE(moveNr, 0) << CommandList[c.command].Name;
  }
}

// Starting from 3, a missing or unreadable number counts as one step, and a negative number turns
// the direction round, so back -1 leads to 4. Numbers may be hexadecimal or octal: 0x10 is 16
// steps and stops at 0. Values beyond the int range stop at the ends as well.
TEST_F(Commands, BackAndForwardStopTheGameWithinItsHistory) {
  const struct {
    int command;
    const char* arguments;
    int expected;
  } cases[] = {{COMMAND_BACK, "", 2},
               {COMMAND_BACK, "x", 2},
               {COMMAND_BACK, "0x10", 0},
               {COMMAND_BACK, "-1", 4},
               {COMMAND_BACK, "0", 3},
               {COMMAND_BACK, "-2147483648", 5},
               {COMMAND_BACK, "2147483647", 0},
               {COMMAND_BACK, "99999999999", 0},
               {COMMAND_FORWARD, "", 4},
               {COMMAND_FORWARD, "1000", 5},
               {COMMAND_FORWARD, "-010", 0},
               {COMMAND_FORWARD, "-2147483648", 0},
               {COMMAND_FORWARD, "2147483647", 5}};
  for (const auto& c : cases) {
    SetUp();
    GlobCfg.GameRunFlag = 1;
    moveNr = 3;
    const std::string said = Run(c.command, c.arguments);
    EXPECT_EQ(moveNr, c.expected) << CommandList[c.command].Name << " " << c.arguments;
    EXPECT_EQ(said, Shown(Game.PositionList[c.expected]));
    // Stepping through the game stops it even where the clamped target is an end of the history.
    EXPECT_EQ(GlobCfg.GameRunFlag, 0);
    // The later half-moves are kept, so stepping forward again remains possible.
    EXPECT_EQ(Game.MaxMoveNr, 5);
  }
}

TEST_F(Commands, UndoWithNothingToUndoChangesNothing) {
  // At position 1 only one half-move exists, and going back would not return to the same side.
  moveNr = 1;
  EXPECT_EQ(Run(COMMAND_UNDO, ""), "There is nothing to undo!\n");
  EXPECT_EQ(moveNr, 1);
  EXPECT_EQ(searchDepth, 7);
  EXPECT_EQ(GlobCfg.GameRunFlag, 1);
}

TEST_F(Commands, UndoLetsARunningGameGoOn) {
  // Two half-moves back from 5 are enough, because the sides alternate throughout these first
  // placements.
  EXPECT_EQ(Run(COMMAND_UNDO, ""), Shown(Game.PositionList[3]));
  EXPECT_EQ(moveNr, 3);
  EXPECT_EQ(Game.MaxMoveNr, 5);
  EXPECT_EQ(GlobCfg.GameRunFlag, 1);
}

TEST_F(Commands, StartStopAndCont) {
  GlobCfg.GameRunFlag = 0;
  moveNr = 2;
  EXPECT_EQ(Run(COMMAND_STOP, ""), "game is already stopped!\n");
  EXPECT_EQ(Run(COMMAND_START, ""), "");
  EXPECT_EQ(GlobCfg.GameRunFlag, 1);
  // Start goes on from the position being looked at, whereas cont further down jumps to the newest
  // one, from 2 to 5, and draws it.
  EXPECT_EQ(moveNr, 2);
  EXPECT_EQ(Run(COMMAND_STOP, "now"), "");
  EXPECT_EQ(GlobCfg.GameRunFlag, 0);
  EXPECT_EQ(Run(COMMAND_CONT, ""), Shown(Game.PositionList[5]));
  EXPECT_EQ(moveNr, 5);
  EXPECT_EQ(GlobCfg.GameRunFlag, 1);
  EXPECT_EQ(searchDepth, 7);
}

TEST_F(Commands, NeitherStartNorContInAnEndPosition) {
  // One space: the only placement ends the game.
  NewGame(Game, {1, 1, 1}, 1);
  ASSERT_EQ(IsEndPosition(Game.PositionList[1]), 1);
  GlobCfg.GameRunFlag = 0;
  moveNr = 1;
  EXPECT_EQ(Run(COMMAND_START, ""), "game cannot be started in an end position!\n");
  // Position 0 is not an end position itself. Cont still refuses, because it judges the last
  // position of the history and not the current one.
  moveNr = 0;
  EXPECT_EQ(Run(COMMAND_CONT, ""), "game is finished and cannot be continued!\n");
  EXPECT_EQ(moveNr, 0);
  EXPECT_EQ(GlobCfg.GameRunFlag, 0);
}

TEST_F(Commands, MoveIsNeverRecordedAfterTheEndOfTheGame) {
  NewGame(Game, {1, 1, 1}, 1);
  moveNr = 1;
  for (const char* arguments : {"", "pass", "A1", "A1-A1"}) {
    for (int running : {0, 1}) {
      GlobCfg.GameRunFlag = running;
      // The end of the game is checked before the arguments are read. Even an empty argument gets
      // this answer, not the complaint about incomplete input.
      EXPECT_EQ(Run(COMMAND_MOVE, arguments),
                "Error: The game has ended in this position! Move was not executed!\n")
          << arguments;
      EXPECT_EQ(moveNr, 1);
      EXPECT_EQ(Game.MaxMoveNr, 1);
    }
  }
}

TEST_F(Commands, MoveDropsTheHalfMovesAfterIt) {
  GlobCfg.GameRunFlag = 0;
  // Half-moves 4 and 5 still exist here. A move made at position 2 replaces the third one and cuts
  // the history to length 3.
  moveNr = 2;
  const std::string said = Run(COMMAND_MOVE, "f3");
  EXPECT_EQ(moveNr, 3);
  EXPECT_EQ(Game.MaxMoveNr, 3);
  EXPECT_EQ(said, Shown(Game.PositionList[3]));
  // The third placement is still a life stone, as the game is set to three of them. The lower-case
  // f is accepted as column F.
  EXPECT_EQ(Game.PositionList[3].Board[5][2].Owner, LIFE);
  EXPECT_EQ(GlobCfg.GameRunFlag, 0);
  EXPECT_EQ(searchDepth, 7);
}

// Position 3 holds stones on C5, D5 and E5, so C5 is occupied, while A5 lies left of the first
// space of the top row. Each refusal prints its specific reason first and then the general line.
TEST_F(Commands, RefusedMoveChangesNothing) {
  const struct {
    const char* arguments;
    const char* reason;
  } cases[] = {{"C5", "Error: Move source is already occupied!\n"},
               {"", "Error: Incomplete Input!\n"},
               {"A5", "Error: Move source is out of bounds !\n"}};
  for (const auto& c : cases) {
    moveNr = 3;
    EXPECT_EQ(Run(COMMAND_MOVE, c.arguments),
              std::string(c.reason) + "Error in Move! Move was not executed!\n");
    EXPECT_EQ(moveNr, 3);
    EXPECT_EQ(Game.MaxMoveNr, 5);
  }
}

TEST_F(Commands, MoveNeverWritesPastTheHistory) {
  moveNr = MAX_HISTORY - 1;
  // The last slot receives a valid position in which K3 is free, so the full history is the only
  // possible ground for refusal.
  Game.PositionList[moveNr] = Game.PositionList[5];
  Game.MaxMoveNr = moveNr;
  EXPECT_EQ(Run(COMMAND_MOVE, "K3"), "Error: The game history is full! Move was not executed!\n");
  EXPECT_EQ(moveNr, MAX_HISTORY - 1);
  EXPECT_EQ(Game.MaxMoveNr, MAX_HISTORY - 1);
}

// Limits are 15 by 9. A wrong number of arguments or a non-number gives the usage line alone;
// numbers out of range add the permitted ranges. Hexadecimal and octal are read too, so 0xF 011
// means 15 by 9. A tab separates arguments here, and surplus words are ignored.
TEST_F(Commands, BoardsizeChecksItsNumbers) {
  const std::string usage = "Error in Command!\nusage: /boardsize x_size y_size\n";
  const std::string ranges = usage + "x_size: 1-15\ny_size: 1-9\n";
  const struct {
    const char* arguments;
    std::string said;  // empty: accepted
    int x, y;
  } cases[] = {{"16 5", ranges, 11, 5}, {"0 5", ranges, 11, 5},   {"15 10", ranges, 11, 5},
               {"-3 4", ranges, 11, 5}, {"5", usage, 11, 5},      {"", usage, 11, 5},
               {"5,5", usage, 11, 5},   {"five 5", usage, 11, 5}, {"0xF 011", "", 15, 9},
               {"1 1", "", 1, 1},       {"3  2 more", "", 3, 2},  {"4\t2", "", 4, 2}};
  for (const auto& c : cases) {
    SetUp();
    GlobCfg.GameRunFlag = 0;
    const std::string said = Run(COMMAND_BOARDSIZE, c.arguments);
    EXPECT_EQ(GlobCfg.BoardXDim, c.x) << c.arguments;
    EXPECT_EQ(GlobCfg.BoardYDim, c.y) << c.arguments;
    // Refused sizes leave the old dimensions, the five half-moves and the stopped state in place.
    if (!c.said.empty()) {
      EXPECT_EQ(said, c.said) << c.arguments;
      EXPECT_EQ(Game.MaxMoveNr, 5);
      EXPECT_EQ(GlobCfg.GameRunFlag, 0);
      continue;
    }
    Position empty;
    // Generated after the command, when GlobCfg already holds the new dimensions, to obtain the
    // board that should have been drawn.
    GenerateEmptyStartPosition(empty, CurrentBoardShape());
    char head[100];
    std::snprintf(head, sizeof head,
                  "Board dimensions changed to (%ix%i).\nA new game was created.\n", c.x, c.y);
    EXPECT_EQ(said, head + Shown(empty)) << c.arguments;
    EXPECT_EQ(moveNr, 0);
    EXPECT_EQ(Game.MaxMoveNr, 0);
    // An accepted size starts a new game at once, although the game was stopped before.
    EXPECT_EQ(GlobCfg.GameRunFlag, 1);
    EXPECT_EQ(gameComputerColor, WHITE);
  }
}

TEST_F(Commands, NewDrawsTheComputersSideOnlyWhenItIsRandom) {
  GlobCfg.ComputerColor = BLACK;
  for (int i = 0; i < 10; ++i) {
    GlobCfg.GameRunFlag = 0;
    Run(COMMAND_NEW, "");
    // The setting says BLACK, yet the side stays at the fixture's initial WHITE: new leaves a
    // fixed side as it finds it and only draws one when the setting is 2.
    EXPECT_EQ(gameComputerColor, WHITE);
  }
  InitRandom(99);
  GlobCfg.ComputerColor = 2;
  std::set<int> sides;
  for (int i = 0; i < 40; ++i) {
    // A new game sets the running flag, and the next new would be refused unless the flag is
    // cleared again.
    GlobCfg.GameRunFlag = 0;
    Run(COMMAND_NEW, "");
    sides.insert(gameComputerColor);
  }
  // Both sides have to turn up within the forty games.
  EXPECT_EQ(sides, (std::set<int>{WHITE, BLACK}));
}

TEST_F(Commands, NewStartsWithTheSetupModeOfTheMoment) {
  GlobCfg.GameRunFlag = 0;
  GlobCfg.SetupMode = 1;
  const std::string said = Run(COMMAND_NEW, "");
  // Shown without the start-up's note on the setup.
  EXPECT_EQ(said, Shown(Game.PositionList[0]));
  // In setup mode 1 the game begins without a placement phase, so nothing is left to set up.
  EXPECT_EQ(Game.PositionList[0].SetupCount, 0);
  EXPECT_EQ(moveNr, 0);
  EXPECT_EQ(Game.MaxMoveNr, 0);
  EXPECT_EQ(GlobCfg.GameRunFlag, 1);
  GlobCfg.GameRunFlag = 0;
  GlobCfg.SetupMode = 0;
  GlobCfg.NumLifeStones = 5;
  Run(COMMAND_NEW, "");
  // The count starts at one more than the number of life stones, here 5 + 1. It is therefore not
  // the number of placements still to come, which depends on the spaces of the board.
  EXPECT_EQ(Game.PositionList[0].SetupCount, 6);
}

// Position 5 is still in setup, so an accepted argument ends in the setup message and only a
// rejected one shows the usage line. That lets the parsing be tested without a search. A depth
// above 20 is noted and processing goes on: 0x15 is 21 and gives both messages.
TEST_F(Commands, EvaluateReadsALevelOrADepth) {
  const std::string setup = "Evaluation during setup is not availible!\n";
  const std::string deepest = "Maximum depth is 20!\n";
  const std::string usage = "Error in Command!\nusage: /evaluate [d<depth> | <level>]\n";
  const struct {
    const char* arguments;
    std::string said;
  } cases[] = {{"", setup},
               {"800", setup},
               {"-5", setup},
               {"0x7fffffff", setup},
               {"d", setup},
               {"D", setup},
               {"d20", setup},
               {"d -3", setup},
               {"d25", deepest + setup},
               {"D 0x15", deepest + setup},
               {"x", usage},
               // Too large for a level: refused as /level refuses it.
               {"2147483648", usage},
               {"99999999999", usage},
               {"dd", usage},
               {"depth", usage},
               {"d x", usage}};
  for (const auto& c : cases) {
    EXPECT_EQ(Run(COMMAND_EVALUATE, c.arguments), c.said) << c.arguments;
    EXPECT_EQ(moveNr, 5);
    EXPECT_EQ(Game.MaxMoveNr, 5);
  }
}

TEST_F(Commands, SaveAndLoadRoundTrip) {
  const std::string path = FilePath("round.klg");
  Game.MaxMoveNr = 5;
  // The name ends at the first blank, so the surplus words are dropped. For the same reason the
  // path of the temporary directory must contain no blank.
  EXPECT_EQ(Run(COMMAND_SAVE, path + " and more"),
            "Saving current game in file: \"" + path + "\"!\nSaving game was successful.\n");
  // Copied, because the next NewGame overwrites the shared history.
  const Position last = Game.PositionList[5];
  // A different board, life stone count and length, so that the values checked after loading can
  // only have come from the file.
  NewGame(Game, {3, 2, 1}, 2);
  GlobCfg.GameRunFlag = 0;
  moveNr = 1;
  // The name is given without its extension, which load has to append.
  const std::string said = Run(COMMAND_LOAD, FilePath("round"));
  ::testing::internal::CaptureStdout();
  PrintPosition(last);
  PrintScore(last);
  const std::string board = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(said,
            "Loading game from file: \"" + path + "\"!\nloading game was successful.\n" + board);
  EXPECT_EQ(GlobCfg.BoardXDim, 11);
  EXPECT_EQ(GlobCfg.BoardYDim, 5);
  EXPECT_EQ(GlobCfg.NumLifeStones, 3);
  // Loading goes to the last saved half-move, not to the position that was current before.
  EXPECT_EQ(moveNr, 5);
  EXPECT_EQ(Game.MaxMoveNr, 5);
  EXPECT_EQ(searchDepth, 0);
  EXPECT_EQ(GlobCfg.GameRunFlag, 0);
}

TEST_F(Commands, FailedLoadKeepsTheGame) {
  GlobCfg.GameRunFlag = 0;
  moveNr = 4;
  const std::string path = FilePath("missing.klg");
  EXPECT_EQ(Run(COMMAND_LOAD, path),
            "Loading game from file: \"" + path + "\"!\nFileOpen: error: opening file (" + path +
                ") with AccessMode (rb) failed !\nError! Savegame file \"" + path +
                "\" could not be opened for reading!\nLoading game failed!\n");
  // A failed load must not leave traces: the current position, the history length and even the
  // search depth stay, whereas a successful load resets the depth.
  EXPECT_EQ(moveNr, 4);
  EXPECT_EQ(Game.MaxMoveNr, 5);
  EXPECT_EQ(searchDepth, 7);
}

TEST_F(Commands, SaveAndLoadNameTheirFile) {
  const std::string quick = "Saving current game in file: \"quicksave.klg\"!\n";
  const struct {
    const char* arguments;
    const char* name;
  } cases[] = {{"", "quicksave.klg"},
               {"mygame", "mygame.klg"},
               {"mygame.klg", "mygame.klg"},
               {"my game", "my.klg"},
               {"my\tgame", "my.klg"}};
  GlobCfg.GameRunFlag = 0;
  for (const auto& c : cases) {
    const std::string said = Run(COMMAND_LOAD, c.arguments);
    // Only the first line is compared, as it names the file before loading is tried. Whether such
    // a file exists does not matter.
    EXPECT_EQ(said.substr(0, said.find('\n') + 1),
              std::string("Loading game from file: \"") + c.name + "\"!\n")
        << c.arguments;
  }
}

TEST_F(Commands, ImportPlaysOnTheStandardBoard) {
  // A white stone beside a life stone; its move onto it ends the game.
  const std::string path = FilePath("short game.log");
  {
    // The inner block closes the stream, which makes sure that the text is in the file before
    // import reads it.
    std::ofstream log(path);
    log << "000000000\n0000000000\n00000130000\n0000000000\n000000000\n3F-3G\n";
  }
  // Deliberately not the standard values: the import has to switch to 11 by 5 with three life
  // stones by itself.
  GlobCfg.BoardXDim = 9;
  GlobCfg.NumLifeStones = 2;
  GlobCfg.GameRunFlag = 0;
  // The path contains a blank. Import takes the entire argument as the name, unlike load and save,
  // which stop at the first blank.
  const std::string said = Run(COMMAND_IMPORT, path);
  EXPECT_EQ(moveNr, 1);
  EXPECT_EQ(Game.MaxMoveNr, 1);
  EXPECT_EQ(searchDepth, 0);
  EXPECT_EQ(GlobCfg.BoardXDim, 11);
  EXPECT_EQ(GlobCfg.BoardYDim, 5);
  EXPECT_EQ(GlobCfg.NumLifeStones, 3);
  EXPECT_EQ(GlobCfg.GameRunFlag, 0);
  ::testing::internal::CaptureStdout();
  PrintPosition(Game.PositionList[1]);
  PrintScore(Game.PositionList[1]);
  EXPECT_EQ(said, ::testing::internal::GetCapturedStdout() + "\nGame was successfully imported.\n");
  // White's stone moved from F3 onto the life stone on G3, which makes a stack of two. The log
  // writes the row before the column, as in 3F-3G.
  EXPECT_EQ(Game.PositionList[1].Board[6][2].Height, 2);
}

TEST_F(Commands, FailedImportGivesTheBoardBack) {
  GlobCfg.BoardXDim = 9;
  GlobCfg.BoardYDim = 4;
  GlobCfg.NumLifeStones = 2;
  GlobCfg.GameRunFlag = 0;
  const std::string path = FilePath("no such log");
  EXPECT_EQ(Run(COMMAND_IMPORT, path),
            "FileOpen: error: opening file (" + path +
                ") with AccessMode (rb) failed !\nError: Import file \"" + path +
                "\" could not be opened!\nImporting game from file \"" + path + "\" failed!\n");
  // These settings differ from the standard board, so their survival shows that a failed import
  // restores whatever it changed on the way.
  EXPECT_EQ(GlobCfg.BoardXDim, 9);
  EXPECT_EQ(GlobCfg.BoardYDim, 4);
  EXPECT_EQ(GlobCfg.NumLifeStones, 2);
  EXPECT_EQ(moveNr, 5);
  EXPECT_EQ(Game.MaxMoveNr, 5);
  EXPECT_EQ(searchDepth, 7);
  // An empty name gets the usage line and is not tried as a file.
  EXPECT_EQ(Run(COMMAND_IMPORT, ""), "Error in Command!\nusage: /import <tvn-kolvar-logfile>\n");
}

TEST_F(Commands, SmallAnswers) {
  const struct {
    int command;
    const char* said;
  } cases[] = {
      // A word is no level.
      {COMMAND_ANALYZE, "Error in Command!\nusage: /analyze [level]\n"},
      {COMMAND_ABOUT,
       "\nTessaly v1.1 (2003-10-31):\nWritten by Veskar (veskar@tessaly.example)\n"
       "The Windows version was enabled by cygwin.\n"
       "This program allows you to play Kolvar against your computer.\n"
       "Kolvar is a fascinating 2-player board game from Dasko.\n"
       "\nIf you have questions, suggestions, feature requests etc.\n"
       "feel free to send me a mail.\n\nHave fun with Tessaly :-)\n\n    Veskar\n\n"},
  };
  // Any argument is ignored by about, but analyze tries to read it as a level and refuses the
  // word.
  for (const auto& c : cases) EXPECT_EQ(Run(c.command, "anything"), c.said);
  EXPECT_EQ(Run(COMMAND_REDRAW, ""), Shown(Game.PositionList[5]));
}
// A half-move made at moveNr is stored as position moveNr + 1. MAX_HISTORY - 2 is thus the last
// value with room, as it fills the final slot MAX_HISTORY - 1. The check prints the refusal
// itself, so a caller need not add a message.
TEST(History, RefusesToWritePastItsEnd) {
  const struct {
    int moveNr;
    int room;
    const char* said;
  } cases[] = {{0, 1, ""},
               {MAX_HISTORY - 2, 1, ""},
               {MAX_HISTORY - 1, 0, "Error: The game history is full! Move was not executed!\n"},
               {MAX_HISTORY + 5, 0, "Error: The game history is full! Move was not executed!\n"}};
  for (const auto& c : cases) {
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(HistoryHasRoom(c.moveNr), c.room) << c.moveNr;
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.said) << c.moveNr;
  }
}

}  // namespace
