/*
 * Exercises SaveGame and LoadGame, and the helpers GetMoveString and GetNextGoodLine, through real
 * files in a temporary directory. Games are built through the rules, saved, compared with the
 * expected text and loaded again; hand-written, damaged, cut and random files test the reader
 * alone. Board size and life stones live in the global GlobCfg, so tests set it before building a
 * game and change it before loading, to show what the file itself restores. Failed loads must
 * leave both GlobCfg and a sentinel-filled history as they were.
 */
#include "records/saved_game.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/settings.h"
#include "records/record_helpers.h"
#include "rules/end_of_game.h"
#include "rules/start_position.h"

using namespace records_test;

namespace {

// This and the picture below must be defined before the tables that use them, since objects in one
// source file are initialised in the order of their definition.
const std::string HEADER = "# White : -\n# Black : -\n# Date  : -\n#\n# phase 1:\n";
const std::string EMPTY_STANDARD_PICTURE =
    "#   . . . . . . . . . \n"
    "#  . . . . . . . . . . \n"
    "# . . . . . . . . . . . \n"
    "#  . . . . . . . . . . \n"
    "#   . . . . . . . . . \n";

class SavedGame : public ::testing::Test {
 protected:
  // The tests change GlobCfg freely and do not restore it, so each has to start from the defaults.
  void SetUp() override {
    SetDefaultConfiguration();
    InitData();
  }
  TempDir dir_;
};

// A game state, the way it is built through the rules, and the file that
// describes it.
struct SaveCase {
  const char* name;
  // These go into GlobCfg before the start position is made, and LoadGame must bring back the same
  // three values from the file.
  int x, y, life;
  const char* picture;  // a random start, drawn; nullptr for the setup phase
  std::vector<const char*> entries;
  // The exact bytes expected. A DIM line appears only when the board differs from the standard 11,
  // 5, 3. After a setup phase the picture rows begin with '#', because the placements already
  // describe the position; a random start has ':' rows, which the loader reads. An unfinished game
  // ends in BREAK, a finished one in its result.
  std::string file;
};

// The small games on one-row boards can be followed by hand. On 3 x 1 with
// one life stone: White's life stone on B1, Black's stone on C1, White's on
// A1; then A1-B1 and C1-B1, after which Black's stack of 3 cannot move.
// On 5 x 1 from the picture W . L B B White cannot move: it passes, Black plays
// D1-C1 (E1 is cut off), White passes again and Black's C1-A1 ends it.
const SaveCase SAVE_CASES[] = {
    {"StandardBeforeFirstPlacement",
     11,
     5,
     3,
     nullptr,
     {},
     HEADER + "# Setup:\n" + EMPTY_STANDARD_PICTURE + "# \nBREAK\n"},
    {"StandardThreePlacements",
     11,
     5,
     3,
     nullptr,
     {"F3", "E3", "G3"},
     HEADER + "F3  E3\nG3 BREAK\n# Setup:\n"
              "#   . . . . . . . . . \n"
              "#  . . . . . . . . . . \n"
              "# . . . . * * * . . . . \n"
              "#  . . . . . . . . . . \n"
              "#   . . . . . . . . . \n"
              "# \nBREAK\n"},
    {"SixRowBoardEmpty",
     11,
     6,
     3,
     nullptr,
     {},
     "DIM(11,6,3)\n" + HEADER +
         "# Setup:\n"
         "#    . . . . . . . . . \n"
         "#   . . . . . . . . . . \n"
         "#  . . . . . . . . . . . \n"
         "# . . . . . . . . . . . \n"
         "#  . . . . . . . . . . \n"
         "#   . . . . . . . . . \n"
         "# \nBREAK\n"},
    {"OnePlacementBlackToPlace",
     3,
     1,
     1,
     nullptr,
     {"B1"},
     "DIM(3,1,1)\n" + HEADER + "B1 BREAK\n# Setup:\n# . * . \n# \nBREAK\n"},
    {"TwoPlacementsWhiteToPlace",
     3,
     1,
     1,
     nullptr,
     {"B1", "C1"},
     "DIM(3,1,1)\n" + HEADER + "B1  C1\n# Setup:\n# . * 2 \n# \nBREAK\n"},
    {"SetupJustOver",
     3,
     1,
     1,
     nullptr,
     {"B1", "C1", "A1"},
     "DIM(3,1,1)\n" + HEADER + "B1  C1\nA1\n# Setup:\n# 1 * 2 \n# \nBREAK\n"},
    {"BlackToMove",
     3,
     1,
     1,
     nullptr,
     {"B1", "C1", "A1", "A1-B1"},
     "DIM(3,1,1)\n" + HEADER +
         "B1  C1\nA1\n# Setup:\n# 1 * 2 \n# \n# phase 2:\nA1-B1 BREAK\nBREAK\n"},
    {"GameOverOnBlacksMove",
     3,
     1,
     1,
     nullptr,
     {"B1", "C1", "A1", "A1-B1", "C1-B1"},
     "DIM(3,1,1)\n" + HEADER +
         "B1  C1\nA1\n# Setup:\n# 1 * 2 \n# \n# phase 2:\nA1-B1  C1-B1\n#  0  :  3\n"},
    {"WhitePasses",
     5,
     1,
     1,
     "W . L B B",
     {"pass", "D1-C1", "pass", "C1-A1"},
     "DIM(5,1,1)\n" + HEADER +
         "# Setup:\n: 1 . * 2 2 \n# \n# phase 2:\nPASS   D1-C1\nPASS   C1-A1\n#  0  :  3\n"},
    {"BlackPassesAndWhiteEnds",
     5,
     1,
     1,
     "B . L W W",
     {"D1-C1", "pass", "C1-A1"},
     "DIM(5,1,1)\n" + HEADER +
         "# Setup:\n: 2 . * 1 1 \n# \n# phase 2:\nD1-C1  PASS \nC1-A1\n#  3  :  0\n"},
    {"RandomStartOverAtOnce",
     3,
     1,
     1,
     "W . B",
     {},
     "DIM(3,1,1)\n" + HEADER + "# Setup:\n: 1 . 2 \n# \n#  1  :  1\n"},
    {"SetupEndsTheGame",
     1,
     1,
     1,
     nullptr,
     {"A1"},
     "DIM(1,1,1)\n" + HEADER + "A1\n# Setup:\n# * \n# \n#  0  :  0\n"},
    {"RandomStartNotYetMoved",
     5,
     1,
     1,
     "W . L B B",
     {},
     "DIM(5,1,1)\n" + HEADER + "# Setup:\n: 1 . * 2 2 \n# \nBREAK\n"},
};

class SaveFormat : public SavedGame, public ::testing::WithParamInterface<SaveCase> {};

// Three checks build on each other: the saved bytes, the game loaded from them, and a second save.
// The second save compares the moves as well, which ExpectSameGame does not look at.
TEST_P(SaveFormat, WritesTheFileAndReadsItBack) {
  const SaveCase& c = GetParam();
  // Must come before the start position is made, since CurrentBoardShape supplies the shape for
  // it.
  SetBoard(c.x, c.y, c.life);
  auto game = NewHistory();
  if (c.picture != nullptr)
    game->PositionList[0] = PositionFromPicture(c.picture);
  else
    GenerateEmptyStartPosition(game->PositionList[0], CurrentBoardShape());
  PlayEntries(*game, c.entries);

  const std::string path = dir_.Path("game.klg");
  ASSERT_EQ(SaveGame(*game, path), 0);
  EXPECT_EQ(ReadFile(path), c.file);

  // The file alone must bring back the board settings and every entry.
  SetDefaultConfiguration();
  auto loaded = NewHistory();
  ASSERT_EQ(LoadGame(path, *loaded), 0);
  EXPECT_EQ(GlobCfg.BoardXDim, c.x);
  EXPECT_EQ(GlobCfg.BoardYDim, c.y);
  EXPECT_EQ(GlobCfg.NumLifeStones, c.life);
  ExpectSameGame(*game, *loaded);

  const std::string again = dir_.Path("again.klg");
  ASSERT_EQ(SaveGame(*loaded, again), 0);
  EXPECT_EQ(ReadFile(again), c.file);
}

// The names from the table become test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(States, SaveFormat, ::testing::ValuesIn(SAVE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// The lifestones command changes the setting for the next game only, so a
// game saved after it must name the life stones it was created with.
struct LifeStoneCase {
  const char* name;
  // created is in force while the game is set up and played, setting only from then until the
  // save.
  int x, y, created, setting;
  const char* picture;  // a random start, drawn; nullptr for the setup phase
  std::vector<const char*> entries;
  // Only the first line is compared, as it shows whether a DIM line was written. A standard game
  // created with 3 life stones has none and starts with the White header, even when the setting
  // has since become 5.
  std::string firstLine;
};

// INT_MAX is written as 2147483646, one less, because the loader refuses a DIM line with
// 2147483647. The random starts expect the changed setting: 1 life stone at the start and 4 at the
// save give DIM(5,1,4).
const LifeStoneCase LIFE_STONE_CASES[] = {
    {"StandardGameAfterRaising", 11, 5, 3, 5, nullptr, {"F3", "D4"}, "# White : -"},
    {"FiveStonesAfterLowering", 11, 5, 5, 3, nullptr, {"F3", "D4", "H2", "A3"}, "DIM(11,5,5)"},
    {"MovementPhaseAfterRaising", 3, 1, 1, 2, nullptr, {"B1", "C1", "A1", "A1-B1"}, "DIM(3,1,1)"},
    {"MostLifeStonesAfterLowering", 11, 5, INT_MAX, 3, nullptr, {"F3"}, "DIM(11,5,2147483646)"},
    {"RandomStartNamesTheSetting", 5, 1, 1, 4, "W . L B B", {}, "DIM(5,1,4)"},
    {"RandomStandardBoardAfterRaising",
     11,
     5,
     3,
     5,
     R"(
    .  .  W  B  W  B  W  B  W  B  W
    .  B  W  B  W  B  L  W  B  W  B
    W  B  W  B  W  B  W  B  W  B  W
    B  L  W  B  W  B  W  B  W  B  .
    W  B  W  B  W  B  W  B  L  .  .)",
     {},
     "DIM(11,5,5)"},
};

class LifeStoneSetting : public SavedGame, public ::testing::WithParamInterface<LifeStoneCase> {};

TEST_P(LifeStoneSetting, ChangedAfterTheStartLeavesTheSavedGameAlone) {
  const LifeStoneCase& c = GetParam();
  SetBoard(c.x, c.y, c.created);
  auto game = NewHistory();
  if (c.picture != nullptr)
    game->PositionList[0] = PositionFromPicture(c.picture);
  else
    GenerateEmptyStartPosition(game->PositionList[0], CurrentBoardShape());
  PlayEntries(*game, c.entries);
  // Has to stand between playing and saving. Earlier it would change the game itself, later it
  // would have no effect on the file.
  GlobCfg.NumLifeStones = c.setting;

  const std::string path = dir_.Path("game.klg");
  ASSERT_EQ(SaveGame(*game, path), 0);
  const std::string file = ReadFile(path);
  EXPECT_EQ(file.substr(0, file.find('\n')), c.firstLine);

  // Puts the count back to the default, so that the count checked below comes from loading and not
  // from the setting made above.
  SetDefaultConfiguration();
  auto loaded = NewHistory();
  ASSERT_EQ(LoadGame(path, *loaded), 0);
  // A game with a setup phase brings back the count it was created with; a
  // game from a start picture, which places no life stones, the setting.
  const int created = c.created == INT_MAX ? INT_MAX - 1 : c.created;
  EXPECT_EQ(GlobCfg.NumLifeStones, c.picture != nullptr ? c.setting : created);
  ExpectSameGame(*game, *loaded);
}

INSTANTIATE_TEST_SUITE_P(Games, LifeStoneSetting, ::testing::ValuesIn(LIFE_STONE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SavedGame, PassEntriesLoadAsPassesAndMovesAsMoves) {
  SetBoard(5, 1, 1);
  const std::string path = dir_.Path("pass.klg");
  // White's stone on A1 has an empty neighbour and cannot move, which makes both PASS entries
  // legal. The file has no BREAK because C1-A1 finishes the game.
  WriteFile(path, "DIM(5,1,1)\n: 1 . * 2 2\nPASS   D1-C1\nPASS   C1-A1\n");
  auto loaded = NewHistory();
  ASSERT_EQ(LoadGame(path, *loaded), 0);
  ASSERT_EQ(loaded->MaxMoveNr, 4);
  EXPECT_EQ(loaded->MoveList[0].Type, PASS_MOVE);
  EXPECT_EQ(loaded->MoveList[2].Type, PASS_MOVE);
  // D1-C1 starts at x = 3 and C1-A1 at x = 2, both in the only row, y = 0, and both to the left,
  // which is direction 3.
  const Move expected[] = {{NORMAL_MOVE, 3, 0, 3}, {NORMAL_MOVE, 2, 0, 3}};
  for (int k = 0; k < 2; ++k) {
    // Black's moves are entries 1 and 3, since the passes take entries 0 and 2.
    const Move& m = loaded->MoveList[2 * k + 1];
    EXPECT_EQ(m.Type, expected[k].Type);
    EXPECT_EQ(m.X, expected[k].X);
    EXPECT_EQ(m.Y, expected[k].Y);
    EXPECT_EQ(m.Dir, expected[k].Dir);
  }
  EXPECT_EQ(loaded->PositionList[1].ActivePlayer, BLACK);
  EXPECT_NE(IsEndPosition(loaded->PositionList[4]), 0);
}

// Files written by hand, each describing a game that is also built through
// the rules.
struct HandCase {
  const char* name;
  int x, y, life;
  const char* picture;
  std::vector<const char*> entries;
  std::string file;
};

// The cases mark how far the reader bends: lower-case squares, indented comments, Windows line
// ends, hexadecimal numbers and leading zeros in the DIM line, and pictures with or without
// blanks. Text after a picture's last symbol or after the end of the game is ignored.
const HandCase HAND_CASES[] = {
    {"LowerCaseMoves",
     3,
     1,
     1,
     nullptr,
     {"B1", "C1", "A1", "A1-B1", "C1-B1"},
     "DIM(3,1,1)\nb1  c1\na1\na1-b1  c1-b1\n"},
    {"NoCommentsAtAll",
     3,
     1,
     1,
     nullptr,
     {"B1", "C1", "A1", "A1-B1"},
     "DIM(3,1,1)\nB1 C1\nA1\nA1-B1 BREAK\n"},
    {"CommentsEverywhereAndIndented",
     3,
     1,
     1,
     nullptr,
     {"B1", "C1"},
     "# a game\n  DIM(3,1,1)  \n#\n\t# indented comment\n  B1   C1\n# more\n  BREAK\n"},
    {"WindowsLineEnds",
     3,
     1,
     1,
     nullptr,
     {"B1", "C1", "A1", "A1-B1", "C1-B1"},
     "DIM(3,1,1)\r\nB1  C1\r\nA1\r\nA1-B1  C1-B1\r\n"},
    {"DimWithBlanksAndHex",
     3,
     1,
     1,
     nullptr,
     {"B1", "C1", "A1"},
     "DIM( 0x3, 1, 01)\nB1  C1\nA1\nBREAK\n"},
    {"PictureWithoutBlanks",
     5,
     1,
     1,
     "W . L B B",
     {"pass", "D1-C1"},
     "DIM(5,1,1)\n:1.*22\nPASS D1-C1\nBREAK\n"},
    {"PictureWithTabsAndTail",
     5,
     1,
     1,
     "W . L B B",
     {"pass", "D1-C1"},
     "DIM(5,1,1)\n:\t1\t. *  2 2 ignored\nPASS D1-C1\nBREAK\n"},
    {"LinesAfterTheEndAreNotRead",
     5,
     1,
     1,
     "W . L B B",
     {"pass", "D1-C1", "pass", "C1-A1"},
     "DIM(5,1,1)\n: 1 . * 2 2\nPASS   D1-C1\nPASS   C1-A1\nnot a move\n\n"},
    {"StandardBoardWithoutDimLine", 11, 5, 3, nullptr, {"F3", "E3", "G3"}, "F3 E3\ng3 BREAK\n"},
};

class HandWritten : public SavedGame, public ::testing::WithParamInterface<HandCase> {};

// The same game is made twice, once from the entries on the case's own board and once from the
// file, and the two histories are compared.
TEST_P(HandWritten, LoadsAsTheGameItDescribes) {
  const HandCase& c = GetParam();
  SetBoard(c.x, c.y, c.life);
  auto game = NewHistory();
  if (c.picture != nullptr)
    game->PositionList[0] = PositionFromPicture(c.picture);
  else
    GenerateEmptyStartPosition(game->PositionList[0], CurrentBoardShape());
  PlayEntries(*game, c.entries);

  // No case uses this board, so the file has to replace all three values. The case without a DIM
  // line shows that its absence means the standard board, not the one currently set.
  SetBoard(9, 7, 2);
  const std::string path = dir_.Path("hand.klg");
  WriteFile(path, c.file);
  auto loaded = NewHistory();
  ASSERT_EQ(LoadGame(path, *loaded), 0);
  EXPECT_EQ(GlobCfg.BoardXDim, c.x);
  EXPECT_EQ(GlobCfg.BoardYDim, c.y);
  EXPECT_EQ(GlobCfg.NumLifeStones, c.life);
  ExpectSameGame(*game, *loaded);
}

INSTANTIATE_TEST_SUITE_P(Files, HandWritten, ::testing::ValuesIn(HAND_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// Bad files: the message on standard output, and nothing changed.
struct FailCase {
  const char* name;
  std::string file;
  // Standard output only. It is empty for files that simply end too early, whose message goes to
  // standard error.
  std::string output;
};

// The format message is for a line that does not yield three numbers, the range message for
// numbers outside the limits. Values too large for an int count as out of range.
const std::string DIM_FORMAT = "Error! DIM-Line must have Format: DIM(x,y,l)\n";
const std::string DIM_RANGE = "Error! DIM-Line values out of range (x: 1-15, y: 1-9, l: >=1)!\n";
// A complete setup phase with White to move. It uses up half-moves 1 to 3, so whatever a case
// appends is reported as move 4.
const std::string GAME_3X1 = "DIM(3,1,1)\nB1  C1\nA1\n";

// Picture faults name column and row from 1, with rows counted from the bottom. In the standard
// picture the second row is row 4 and begins at column 2; two symbols fill columns 2 and 3, so the
// fault is at (4,4). A move line must hold Black's answer or BREAK unless the game is over, hence
// the fault at move 5 after a lone A1-B1. BREAK itself must be in capitals, although squares need
// not be.
const FailCase FAIL_CASES[] = {
    {"EmptyFile", "", ""},
    {"OnlyComments", "# White : -\n#\n# phase 1:\n# \n", ""},
    {"DimLineWithTwoNumbers", "DIM(11,6)\n", DIM_FORMAT},
    {"DimLineWithoutParenthesis", "DIM 11,6,3\n", DIM_FORMAT},
    {"DimLineWithWord", "DIM(eleven,5,3)\n", DIM_FORMAT},
    {"DimTooWide", "DIM(16,5,3)\n", DIM_RANGE},
    {"DimNoColumns", "DIM(0,5,3)\n", DIM_RANGE},
    {"DimTooHigh", "DIM(11,10,3)\n", DIM_RANGE},
    {"DimNegativeRows", "DIM(11,-5,3)\n", DIM_RANGE},
    {"DimNoLifeStone", "DIM(11,5,0)\n", DIM_RANGE},
    {"DimHugeColumns", "DIM(99999999999999999999999,5,3)\n", DIM_RANGE},
    {"DimHugeNegativeLife", "DIM(11,5,-99999999999999999999)\n", DIM_RANGE},
    {"DimLifeStonesAtIntLimit", "DIM(11,5,2147483647)\n", DIM_RANGE},
    {"EndsAfterDimLine", "DIM(3,1,1)\n", ""},
    {"PictureRowWithoutColon", "DIM(3,2,1)\n: 1 2 *\n1 2 *\n",
     "Error: Random Setup line 2 does not start with a ':'!\n"},
    {"PictureUnknownSymbol", "DIM(3,1,1)\n: 1 x *\n",
     "Error: Reading Setup position (2,1) failed!\n"},
    {"PictureRowTooShort", "DIM(3,1,1)\n: 1 2\n", "Error: Reading Setup position (3,1) failed!\n"},
    {"StandardPictureSecondRowShort", ":   1 1 1 1 1 1 1 1 1\n: 2 2\n",
     "Error: Reading Setup position (4,4) failed!\n"},
    {"PictureEndsEarly", "DIM(3,2,1)\n: 1 2 *\n", ""},
    {"PlacementColumnUnknown", "Z3\n",
     "Error: Column letter ('Z') of source tower is not valid! (Range: A-K)\n"
     "Error in savegame file: (setup move number 1 is no move!\n"},
    {"PlacementRowUnknown", "F3  F6\n",
     "Error: Row number ('6') of source tower is not valid! (Range: 1-5)\n"
     "Error in savegame file: (setup move number 2 is no move!\n"},
    {"PlacementOnOccupiedSpace", "F3  F3\n",
     "Error: Move source is already occupied!\n"
     "Error in savegame file: (setup move number 2 is not correct!\n"},
    {"PlacementOffTheBoard", "A5\n",
     "Error: Move source is out of bounds !\n"
     "Error in savegame file: (setup move number 1 is not correct!\n"},
    {"BlankLineInSetup", "DIM(3,1,1)\nB1  C1\n\nA1\n",
     "Error: Incomplete Input!\nError in savegame file: (setup move number 3 is no move!\n"},
    {"EndsAfterSetup", GAME_3X1, ""},
    {"MoveOfWrongDistance", GAME_3X1 + "A1-C1\n",
     "Error: Move distance is 2, but must be 1 !\n"
     "Error in savegame file: (setup move number 4 is not correct!\n"},
    {"MoveTargetOffTheLetters", GAME_3X1 + "A1-D1\n",
     "Error: Column letter ('D') of target space is not valid! (Range: A-C)\n"
     "Error in savegame file: (setup move number 4 is no move!\n"},
    {"MoveOfTheOtherSide", GAME_3X1 + "C1-B1\n",
     "Error: Move source is not owned by active player !\n"
     "Error in savegame file: (setup move number 4 is not correct!\n"},
    {"PassWithAMoveAtHand", GAME_3X1 + "PASS   C1-B1\n",
     "Error in savegame file: Illegal PASS move in move 4\n"},
    {"BlacksMoveMissing", GAME_3X1 + "A1-B1\n",
     "Error: Incomplete Input!\nError in savegame file: (setup move number 5 is no move!\n"},
    {"BreakInLowerCase", GAME_3X1 + "break\n",
     "Error: Row number ('r') of source tower is not valid! (Range: 1-1)\n"
     "Error in savegame file: (setup move number 4 is no move!\n"},
    {"BlankLineBetweenMoveLines", "DIM(5,1,1)\n: 1 . * 2 2\nPASS   D1-C1\n\nPASS   C1-A1\n",
     "Error: Incomplete Input!\nError in savegame file: (setup move number 3 is no move!\n"},
    {"EndsInMovementPhase", "DIM(5,1,1)\n: 1 . * 2 2\nPASS   D1-C1\n", ""},
};

class LoadFailure : public SavedGame, public ::testing::WithParamInterface<FailCase> {};

TEST_P(LoadFailure, PrintsTheReasonAndChangesNothing) {
  // Differs from the standard board and from the DIM lines in the table, so it shows both a
  // setting taken from a bad file and a fall back to the defaults.
  SetBoard(9, 7, 2);
  const std::string path = dir_.Path("bad.klg");
  WriteFile(path, GetParam().file);
  auto history = SentinelHistory();
  ::testing::internal::CaptureStdout();
  const int result = LoadGame(path, *history);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), GetParam().output);
  EXPECT_EQ(result, 1);
  // Several cases fail only after some entries were read correctly, so this shows that a partly
  // read game does not reach the caller's history.
  EXPECT_TRUE(IsSentinel(*history));
  EXPECT_EQ(GlobCfg.BoardXDim, 9);
  EXPECT_EQ(GlobCfg.BoardYDim, 7);
  EXPECT_EQ(GlobCfg.NumLifeStones, 2);
}

INSTANTIATE_TEST_SUITE_P(Files, LoadFailure, ::testing::ValuesIn(FAIL_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SavedGame, MissingFileIsReportedAfterTheOpenMessage) {
  const std::string path = dir_.Path("missing.klg");
  auto history = SentinelHistory();
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(LoadGame(path, *history), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "FileOpen: error: opening file (" + path + ") with AccessMode (rb) failed !\n" +
                "Error! Savegame file \"" + path + "\" could not be opened for reading!\n");
  EXPECT_TRUE(IsSentinel(*history));
}

// A directory opens like a file and reads as an empty one.
TEST_F(SavedGame, DirectoryIsReportedAsSuch) {
  const std::string path = dir_.Path("folder.klg");
  // The directory carries the usual file ending, so the name gives no hint and the message must
  // come from what the path really is.
  ASSERT_TRUE(std::filesystem::create_directory(path));
  auto history = SentinelHistory();
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(LoadGame(path, *history), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Error: Savegame file \"" + path + "\" is a directory!\n");
  EXPECT_TRUE(IsSentinel(*history));
}

// A line may hold 199 characters with its line feed; one more fails the
// load, wherever it stands, and the program goes on.
TEST_F(SavedGame, LineLengthLimit) {
  const std::string atLimit = "#" + std::string(197, 'x') + "\n";
  const std::string pastLimit = "#" + std::string(198, 'x') + "\n";
  const std::string rest = "B1  C1\nA1\nBREAK\n";
  // The long line stands in turn after the DIM line, before it, and as a placement line padded
  // with blanks. The last has 5 + 195 characters and a line feed, 201 in all, so trailing blanks
  // count towards the limit.
  const struct {
    std::string file;
    int result;
  } cases[] = {
      {"DIM(3,1,1)\n" + atLimit + rest, 0},
      {"DIM(3,1,1)\n" + pastLimit + rest, 1},
      {pastLimit + "DIM(3,1,1)\n" + rest, 1},
      {"DIM(3,1,1)\nB1  C1\nA1   " + std::string(195, ' ') + "\nBREAK\n", 1},
  };
  for (const auto& c : cases) {
    // Set again for each case, because the successful load puts 3, 1, 1 in force.
    SetBoard(9, 7, 2);
    const std::string path = dir_.Path("long.klg");
    WriteFile(path, c.file);
    auto history = SentinelHistory();
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int result = LoadGame(path, *history);
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, c.result) << c.file;
    if (c.result == 0) {
      // B1, C1 and A1; BREAK adds no entry.
      EXPECT_EQ(history->MaxMoveNr, 3);
      EXPECT_EQ(err, "");
    } else {
      EXPECT_EQ(out, "");
      // The exact text also shows that a line that is too long is not reported a second time as a
      // file ending early.
      EXPECT_EQ(err, "FileReadLine: Error: Input line too long (more than 199 chars)\n");
      EXPECT_TRUE(IsSentinel(*history));
      EXPECT_EQ(GlobCfg.BoardXDim, 9);
      EXPECT_EQ(GlobCfg.NumLifeStones, 2);
    }
  }
}

// Every cut of a finished game's file fails cleanly, until the cut keeps
// the last move whole.
TEST_F(SavedGame, TruncatedFilesFailUntilTheLastMoveIsWhole) {
  const std::string file = "DIM(3,1,1)\n" + HEADER +
                           "B1  C1\nA1\n# Setup:\n# 1 * 2 \n# \n# phase 2:\nA1-B1  C1-B1\n"
                           "#  0  :  3\n";
  // The offset just behind the last character of the last move. Neither the line feed nor the
  // result comment is needed, because the game is over once C1-B1 has been played.
  const size_t whole = file.find("C1-B1") + 5;
  const std::string path = dir_.Path("cut.klg");
  // Starts with the empty file and includes the full length, so the undamaged file is tested as
  // well.
  for (size_t length = 0; length <= file.size(); ++length) {
    SetBoard(9, 7, 2);
    WriteFile(path, file.substr(0, length));
    auto history = SentinelHistory();
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int result = LoadGame(path, *history);
    // Both streams are kept because they exclude each other here: a damaged move is explained on
    // standard output, an early end on standard error.
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    if (length < whole) {
      EXPECT_EQ(result, 1) << "cut at " << length;
      EXPECT_TRUE(IsSentinel(*history)) << "cut at " << length;
      EXPECT_EQ(GlobCfg.BoardXDim, 9) << "cut at " << length;
      // Every failure says why: a cut through a move is a bad move, any
      // other cut (an empty file included) an end before the game's.
      EXPECT_EQ(err, out.empty() ? "Error: Savegame file ends before the game does!\n" : "")
          << "cut at " << length;
    } else {
      EXPECT_EQ(result, 0) << "cut at " << length;
      // Three placements and two moves.
      EXPECT_EQ(history->MaxMoveNr, 5) << "cut at " << length;
    }
  }
}

// The whole literal, NUL bytes included.
template <size_t N>
std::string Bytes(const char (&text)[N]) {
  // N includes the literal's closing NUL. Giving the length keeps embedded NULs, where a plain
  // conversion to std::string would stop at the first one.
  return std::string(text, N - 1);
}

// NUL bytes and random bytes are refused without harm.
TEST_F(SavedGame, BinaryGarbageIsRefused) {
  // The NULs stand at different stages: at the start, between two placements, inside a picture,
  // inside a move and inside the DIM line.
  std::vector<std::string> files = {
      Bytes("\0\0\0\0"),
      Bytes("F3\0E3\n"),
      Bytes("DIM(3,1,1)\n: 1\0 2 *\n"),
      Bytes("DIM(3,1,1)\nB1  C1\nA1\nA1-B1  C1\0B1\n"),
      Bytes("DIM(\0"),
  };
  // The fixed seed makes the 20 files the same on every run, and the sequence runs on from one
  // file to the next, so they differ from each other.
  unsigned state = 12345;
  for (int k = 0; k < 20; ++k) {
    std::string bytes;
    for (int i = 0; i < 600; ++i) {
      state = state * 1103515245u + 12345u;
      bytes.push_back(static_cast<char>(state >> 16));
    }
    files.push_back(bytes);
  }
  const std::string path = dir_.Path("garbage.klg");
  for (const std::string& file : files) {
    // Set for each file, so that one which wrongly changed the settings does not make the checks
    // fail for those after it.
    SetBoard(9, 7, 2);
    WriteFile(path, file);
    auto history = SentinelHistory();
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int result = LoadGame(path, *history);
    ::testing::internal::GetCapturedStdout();
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(IsSentinel(*history));
    EXPECT_EQ(GlobCfg.BoardXDim, 9);
    EXPECT_EQ(GlobCfg.BoardYDim, 7);
    EXPECT_EQ(GlobCfg.NumLifeStones, 2);
  }
}

// Whole games by fixed choices, saved at every entry: loading gives the
// same game and saving it again the same file.
struct RoundTripCase {
  const char* name;
  int x, y, life;
  // Chooses between a game that starts with a full board and one whose setup phase is saved as
  // placements; the two are written differently.
  bool randomStart;
};

class RoundTrip : public SavedGame, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(RoundTrip, EveryStateOfAGameSurvivesSaveAndLoad) {
  const RoundTripCase& c = GetParam();
  SetBoard(c.x, c.y, c.life);
  auto game = NewHistory();
  if (c.randomStart)
    GenerateRandomStartPosition(game->PositionList[0], CurrentBoardShape());
  else
    GenerateEmptyStartPosition(game->PositionList[0], CurrentBoardShape());
  PlayFixedGame(*game);
  const int last = game->MaxMoveNr;
  // A failed ASSERT inside PlayFixedGame only leaves that helper. This stops the test when no
  // length was recorded, instead of letting the loop below check next to nothing.
  ASSERT_GT(last, 0);

  const std::string first = dir_.Path("first.klg");
  const std::string second = dir_.Path("second.klg");
  auto loaded = NewHistory();
  for (int k = 0; k <= last; ++k) {
    // Makes the history look as if the game had stopped at entry k. The later entries stay in
    // memory, so the save must go by MaxMoveNr. Both k = 0, the bare start position, and the
    // finished game are included.
    game->MaxMoveNr = k;
    ASSERT_EQ(SaveGame(*game, first), 0);
    // Without this the settings would still fit the game, and a file lacking its DIM line would go
    // unnoticed.
    SetDefaultConfiguration();
    // The same history object receives each load, so every game but the first is read over an
    // earlier one.
    ASSERT_EQ(LoadGame(first, *loaded), 0) << "saved at entry " << k;
    ExpectSameGame(*game, *loaded);
    ASSERT_EQ(SaveGame(*loaded, second), 0);
    EXPECT_EQ(ReadFile(second), ReadFile(first)) << "saved at entry " << k;
  }
}

// 15 by 9 is the largest board a DIM line may name, which makes for the longest games and files
// here.
const RoundTripCase ROUND_TRIP_CASES[] = {
    {"Standard", 11, 5, 3, false},
    {"StandardRandomStart", 11, 5, 3, true},
    {"SixRows", 11, 6, 3, false},
    {"LargestBoard", 15, 9, 3, false},
    {"LargestBoardRandomStart", 15, 9, 5, true},
    {"NarrowBoard", 4, 3, 1, false},
};

INSTANTIATE_TEST_SUITE_P(Games, RoundTrip, ::testing::ValuesIn(ROUND_TRIP_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// Checks the text made for each kind of move: a square for a placement, source and target for a
// move, PASS when the side to move has none.
TEST_F(SavedGame, MoveStrings) {
  SetBoard(11, 5, 3);
  Position setup;
  GenerateEmptyStartPosition(setup, CurrentBoardShape());
  // C5 holds a stack of two.
  const Position moving = PositionFromPicture(R"(
    .  .  W2 .  L  B  B  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .)");
  // White's lone C5 has nowhere to go.
  const Position stuck = PositionFromPicture(R"(
    .  .  W  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .)");

  // Columns count from A, rows from the bottom: x = 5, y = 2 on five rows is F3. A move's distance
  // is the height of its stack, so two stones on C5 going in direction 0, to the right, reach E5.
  // For a pass the position decides and the move is not used; its 7, 7, 9 would not even be on the
  // board.
  const struct {
    const char* name;
    const Position* p;
    Move m;
    const char* text;
  } cases[] = {
      {"placement", &setup, {SETUP_MOVE, 5, 2, 0}, "F3"},
      {"placement in the top row", &setup, {SETUP_MOVE, 2, 0, 0}, "C5"},
      {"stack of two moves two spaces", &moving, {NORMAL_MOVE, 2, 0, 0}, "C5-E5"},
      {"pass ignores the move record", &stuck, {NORMAL_MOVE, 7, 7, 9}, "PASS "},
  };
  for (const auto& c : cases) {
    char text[MOVE_STRING_SIZE];
    GetMoveString(c.m, *c.p, text);
    EXPECT_STREQ(text, c.text) << c.name;
  }

  SetBoard(15, 9, 3);
  // Reuses setup, to which the table above points, so the loop over the table has to be finished
  // by now.
  GenerateEmptyStartPosition(setup, CurrentBoardShape());
  char text[MOVE_STRING_SIZE];
  GetMoveString(Move{SETUP_MOVE, 14, 0, 0}, setup, text);
  // Column 14 is O, and the top row of nine is row 9, so the last letter and the highest digit are
  // both reached.
  EXPECT_STREQ(text, "O9");
}

TEST_F(SavedGame, GetNextGoodLineSkipsCommentsButNotBlankLines) {
  const std::string path = dir_.Path("lines.txt");
  // Covers a comment at the margin and an indented one, a line with blanks at both ends, a line of
  // blanks only, and a last line without a line feed.
  WriteFile(path, "# one\n   #two\n\t A1  B1 \t\n  \n#three\nlast");
  std::FILE* file = nullptr;
  ASSERT_EQ(FileOpenToRead(path, file), 0);
  std::string line;
  const struct {
    int result;
    const char* line;
  } expected[] = {{0, "A1  B1"}, {0, ""}, {0, "last"}, {1, nullptr}};
  // Outer blanks are removed but the two between A1 and B1 stay. The line of blanks comes back as
  // an empty string: LoadGame depends on this to refuse blank lines among the moves. The last
  // round expects 1, the end of the file.
  for (const auto& e : expected) {
    ASSERT_EQ(GetNextGoodLine(file, line), e.result);
    if (e.line != nullptr) {
      EXPECT_EQ(line, e.line);
    }
  }
  FileClose(file);

  // 199 characters and a line feed make 200, one more than a line may hold. The short line before
  // it shows that the lines up to the long one are still delivered.
  WriteFile(path, "ok\n" + std::string(199, 'x') + "\n");
  ASSERT_EQ(FileOpenToRead(path, file), 0);
  EXPECT_EQ(GetNextGoodLine(file, line), 0);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(GetNextGoodLine(file, line), FILE_LINE_TOO_LONG);
  ::testing::internal::GetCapturedStderr();
  FileClose(file);
}

TEST_F(SavedGame, SaveThatCannotOpenOrWriteFails) {
  auto game = NewHistory();
  GenerateEmptyStartPosition(game->PositionList[0], CurrentBoardShape());
  game->MaxMoveNr = 0;

  // The directories in this path do not exist, so the file cannot be created and the failure comes
  // from opening.
  const std::string path = dir_.Path("no/such/dir.klg");
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(SaveGame(*game, path), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "FileOpen: error: opening file (" + path + ") with AccessMode (wb) failed !\n" +
                "Error! Savegame file \"" + path + "\" could not be opened for writing!\n");

  // A full disk: the file opens but nothing can be written.
  ::testing::internal::CaptureStdout();
  // On Linux this device accepts being opened and refuses every write for lack of space. Buffered
  // output may notice that only when it is flushed, so a save that checked nothing but the opening
  // would report success.
  EXPECT_EQ(SaveGame(*game, "/dev/full"), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "Error! Savegame file \"/dev/full\" could not be written!\n");
}

// As the fault was found: a save under a file-size limit ("ulimit -f 1",
// 1024 bytes; SIGXFSZ ignored so that the write fails with EFBIG) cut the
// old file off in the middle of the new game, and a new name was left as
// a stump. The saves run in a child, which alone gets the limit.
TEST_F(SavedGame, SaveThatFailsPartWayLeavesTheOldFileAsItWas) {
  constexpr rlim_t LIMIT = 1024;
  auto small = NewHistory();
  GenerateEmptyStartPosition(small->PositionList[0], CurrentBoardShape());
  PlayEntries(*small, {"F3", "E3", "G3"});
  const std::string victim = dir_.Path("victim.klg");
  // Saved while no limit is in force; this is the old file that has to survive.
  ASSERT_EQ(SaveGame(*small, victim), 0);
  const std::string before = ReadFile(victim);

  SetBoard(15, 9, 3);
  auto big = NewHistory();
  GenerateEmptyStartPosition(big->PositionList[0], CurrentBoardShape());
  PlayFixedGame(*big);
  const std::string reference = dir_.Path("reference.klg");
  ASSERT_EQ(SaveGame(*big, reference), 0);
  // A game that fitted into the limit would be saved without trouble and the test would prove
  // nothing.
  ASSERT_GT(ReadFile(reference).size(), LIMIT);
  // The directory listing at the end allows just the one file, so this copy has to go first.
  std::filesystem::remove(reference);

  int output[2];
  ASSERT_EQ(pipe(output), 0);
  // Text still waiting in the buffer would be copied by fork and then written by the child into
  // the pipe, where it would mix with the messages under test.
  std::fflush(stdout);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // From here on the child's messages go to the parent through the pipe. The size limit set
    // below applies to files, so it does not cut them short.
    dup2(output[1], STDOUT_FILENO);
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{LIMIT, LIMIT};
    setrlimit(RLIMIT_FSIZE, &limit);
    const int over = SaveGame(*big, victim);
    const int fresh = SaveGame(*big, dir_.Path("fresh.klg"));
    // _exit does not flush the stdio buffers, so without this the messages would be lost.
    std::fflush(stdout);
    // Both results fit into one status: 1 * 2 + 1 = 3 when both saves fail, 1 when only the new
    // name failed, 2 when only the old one did. _exit also ends the child without running the
    // fixture's clean-up, which would delete the directory the parent still needs.
    _exit(over * 2 + fresh);
  }
  // As long as the parent held a writing end, its read below would never see the end of the data.
  close(output[1]);
  std::string printed;
  char buffer[512];
  // Reading comes before waiting, so the child cannot get stuck on a full pipe while the parent
  // waits for it to finish.
  for (ssize_t n; (n = read(output[0], buffer, sizeof buffer)) > 0;)
    printed.append(buffer, static_cast<size_t>(n));
  close(output[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The exit status has a meaning only if the child ended by itself and not by a signal.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3) << "both saves must fail";
  EXPECT_EQ(printed, "Error! Savegame file \"" + victim + "\" could not be written!\n" +
                         "Error! Savegame file \"" + dir_.Path("fresh.klg") +
                         "\" could not be written!\n");
  EXPECT_EQ(ReadFile(victim), before);
  // Nothing else is left behind: no stump of the new name, no temporary file.
  std::vector<std::string> names;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(victim).parent_path()))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"victim.klg"});
}

TEST_F(SavedGame, FaultyCellIsLeftOutOfThePicture) {
  auto game = NewHistory();
  GenerateEmptyStartPosition(game->PositionList[0], CurrentBoardShape());
  // 7 is not one of the owner values, and the cell is F3 in the middle row.
  game->PositionList[0].Board[5][2].Owner = 7;
  game->MaxMoveNr = 0;
  const std::string path = dir_.Path("faulty.klg");
  ::testing::internal::CaptureStderr();
  ASSERT_EQ(SaveGame(*game, path), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error: Position data is faulty !\n");
  // The middle row shows ten spaces instead of eleven because the faulty cell is skipped with no
  // mark in its place. The save still counts as successful; only standard error tells of the
  // fault.
  EXPECT_EQ(ReadFile(path), HEADER +
                                "# Setup:\n"
                                "#   . . . . . . . . . \n"
                                "#  . . . . . . . . . . \n"
                                "# . . . . . . . . . . \n"
                                "#  . . . . . . . . . . \n"
                                "#   . . . . . . . . . \n"
                                "# \nBREAK\n");
}

}  // namespace

namespace {

// Loads a long game and then a short one into the same history, and checks that the unused entries
// are cleared and not merely cut off by MaxMoveNr.
TEST_F(SavedGame, NothingOfAnEarlierLoadFollowsTheEndOfTheGame) {
  auto game = NewHistory();
  GenerateEmptyStartPosition(game->PositionList[0], CurrentBoardShape());
  PlayFixedGame(*game);
  const std::string longGame = dir_.Path("long.klg");
  const std::string shortGame = dir_.Path("short.klg");
  ASSERT_EQ(SaveGame(*game, longGame), 0);
  WriteFile(shortGame, "F3  E3\nG3 BREAK\n");

  auto loaded = NewHistory();
  ASSERT_EQ(LoadGame(longGame, *loaded), 0);
  ASSERT_EQ(LoadGame(shortGame, *loaded), 0);
  // The start position and three placements fill entries 0 to 3, so the check for zeros starts at
  // entry 4.
  ASSERT_EQ(loaded->MaxMoveNr, 3);
  static const Position zero{};  // static storage: padding zeroed too
  for (int n = 4; n < MAX_HISTORY; ++n)
    ASSERT_EQ(std::memcmp(&loaded->PositionList[n], &zero, sizeof zero), 0) << "entry " << n;
}

}  // namespace
