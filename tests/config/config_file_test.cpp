/*
 * Checks how configuration text turns into fields of the settings record GlobCfg, first line by
 * line through ProcessConfigLine, then as whole files through ReadConfigFile. Most cases sit in
 * tables. The test for a table of good or refused lines resets the defaults, copies GlobCfg, makes
 * the expected change in the copy, runs the call with its output captured and compares the result,
 * both streams and the settings. Comparing the settings field by field also catches a line that
 * disturbs a field it does not name. Files with a fault end the process, so they run as death
 * tests in a child.
 */
#include "config/config_file.h"

#include <gtest/gtest.h>

#include <string>

#include "base/settings.h"
#include "config/test_support.h"

namespace {

using ConfigFileTest = SettingsTest;

// One integer line: the result, the field it must set (null: no field
// changes) with its value, and the text on standard error.
struct IntegerLineCase {
  // Passed on with its line end, if it has one. A case without one stands for a last line that the
  // end of the file cuts off.
  const char* Line;
  // 0 for a line that is applied or ignored, 1 for a faulty one.
  int Result;
  // A pointer to member lets one table aim at different int fields of the record.
  int GlobalConfig::*Field;
  // Not looked at when Field is null.
  int Value;
  const char* Err;
};

// Numbers follow the C prefixes: 0x0F is 15 and 010 is octal, so 8. The scan stops at the first
// character that does not fit, so 300x gives 300. Size faults differ by side: 2147483648 is one
// more than an int holds and counts as unreadable, while -99999999999 is reported as below the
// range. A value equal to the default would pass even if nothing were stored, so prefer another
// one where the range allows it.
const IntegerLineCase INTEGER_LINES[] = {
    // Every keyword with a value it accepts, at the edges of its range.
    {"COMPUTER_COLOR 2\n", 0, &GlobalConfig::ComputerColor, 2, ""},
    {"COMPUTER_COLOR 0\n", 0, &GlobalConfig::ComputerColor, 0, ""},
    {"NUM_HUMAN_PLAYERS 0\n", 0, &GlobalConfig::NumHumanPlayers, 0, ""},
    {"COMPUTER_LEVEL 0\n", 0, &GlobalConfig::ComputerLevel, 0, ""},
    {"COMPUTER_LEVEL 2147483647\n", 0, &GlobalConfig::ComputerLevel, 2147483647, ""},
    {"SETUP_MODE 1\n", 0, &GlobalConfig::SetupMode, 1, ""},
    {"BOARD_X_DIM 15\n", 0, &GlobalConfig::BoardXDim, 15, ""},
    {"BOARD_X_DIM 1\n", 0, &GlobalConfig::BoardXDim, 1, ""},
    {"BOARD_Y_DIM 9\n", 0, &GlobalConfig::BoardYDim, 9, ""},
    {"NUM_LIFE_STONES 1\n", 0, &GlobalConfig::NumLifeStones, 1, ""},
    {"NUM_LIFE_STONES 500\n", 0, &GlobalConfig::NumLifeStones, 500, ""},
    {"NUM_WHITE_STONES -1\n", 0, &GlobalConfig::NumWhiteStones, -1, ""},
    {"NUM_WHITE_STONES 20\n", 0, &GlobalConfig::NumWhiteStones, 20, ""},
    {"SINGLE_DISP_CHAR_FLAG 1\n", 0, &GlobalConfig::SingleDispCharFlag, 1, ""},
    {"RANDOM_SEED 12345\n", 0, &GlobalConfig::RandomSeed, 12345, ""},
    {"PRINT_STATUS_FLAG 0\n", 0, &GlobalConfig::PrintStatusFlag, 0, ""},
    {"GAME_RUN_FLAG 0\n", 0, &GlobalConfig::GameRunFlag, 0, ""},
    {"SPECIAL -5\n", 0, &GlobalConfig::Special, -5, ""},
    {"GUI 7\n", 0, &GlobalConfig::Gui, 7, ""},
    {"GUI_HIGHLIGHTING -3\n", 0, &GlobalConfig::GuiHighlighting, -3, ""},
    {"GUI_PORT 1\n", 0, &GlobalConfig::GuiPort, 1, ""},
    {"ENGINE 1\n", 0, &GlobalConfig::Engine, ENGINE_STRONG, ""},
    {"ENGINE 0\n", 0, &GlobalConfig::Engine, ENGINE_CLASSIC, ""},
    {"MOVE_TIME 250\n", 0, &GlobalConfig::MoveTimeMs, 250, ""},
    {"MOVE_TIME 0\n", 0, &GlobalConfig::MoveTimeMs, 0, ""},
    {"HASH_MB 4096\n", 0, &GlobalConfig::HashMb, 4096, ""},
    {"HASH_MB 1\n", 0, &GlobalConfig::HashMb, 1, ""},

    // The integer scan: base, sign, and whatever follows the number.
    {"BOARD_X_DIM 0x0F\n", 0, &GlobalConfig::BoardXDim, 15, ""},
    {"BOARD_X_DIM 010\n", 0, &GlobalConfig::BoardXDim, 8, ""},
    {"COMPUTER_LEVEL +70\n", 0, &GlobalConfig::ComputerLevel, 70, ""},
    {"GUI_PORT 9998 # display\n", 0, &GlobalConfig::GuiPort, 9998, ""},
    {"COMPUTER_LEVEL 300x\n", 0, &GlobalConfig::ComputerLevel, 300, ""},
    {"COMPUTER_LEVEL 100 200\n", 0, &GlobalConfig::ComputerLevel, 100, ""},
    {"COMPUTER_LEVEL 42", 0, &GlobalConfig::ComputerLevel, 42, ""},

    // Blanks around the keyword and Windows line ends.
    {"  \t GUI_PORT\t1234\n", 0, &GlobalConfig::GuiPort, 1234, ""},
    {"\r\nBOARD_Y_DIM 7\n", 0, &GlobalConfig::BoardYDim, 7, ""},
    {"BOARD_Y_DIM 7\r\n", 0, &GlobalConfig::BoardYDim, 7, ""},
    {"BOARD_Y_DIM\r7\r\n", 0, &GlobalConfig::BoardYDim, 7, ""},

    // Lines that are ignored.
    {"", 0, nullptr, 0, ""},
    {"\n", 0, nullptr, 0, ""},
    {" \t\r\n", 0, nullptr, 0, ""},
    {"# COMPUTER_LEVEL 7\n", 0, nullptr, 0, ""},
    {"   #COMPUTER_LEVEL 7\r\n", 0, nullptr, 0, ""},

    // Values out of range.
    {"COMPUTER_COLOR 3\n", 1, nullptr, 0,
     "Error: Config line value for \"COMPUTER_COLOR\" is invalid! (must be 0-2)\n"},
    {"NUM_HUMAN_PLAYERS -1\n", 1, nullptr, 0,
     "Error: Config line value for \"NUM_HUMAN_PLAYERS\" is invalid! (must be 0-2)\n"},
    {"COMPUTER_LEVEL -1\n", 1, nullptr, 0,
     "Error: Config line value for \"COMPUTER_LEVEL\" is invalid! (must be >=0)\n"},
    {"COMPUTER_LEVEL -99999999999\n", 1, nullptr, 0,
     "Error: Config line value for \"COMPUTER_LEVEL\" is invalid! (must be >=0)\n"},
    // A level too large for the setting is not read, never cut down.
    {"COMPUTER_LEVEL 2147483648\n", 1, nullptr, 0,
     "Error: Could not read config line value for \"COMPUTER_LEVEL\"\n"},
    {"COMPUTER_LEVEL 99999999999\n", 1, nullptr, 0,
     "Error: Could not read config line value for \"COMPUTER_LEVEL\"\n"},
    {"SETUP_MODE 2\n", 1, nullptr, 0,
     "Error: Config line value for \"SETUP_MODE\" is invalid! (must be 0-1)\n"},
    {"BOARD_X_DIM 16\n", 1, nullptr, 0,
     "Error: Config line value for \"BOARD_X_DIM\" is invalid! (must be 1-15)\n"},
    {"BOARD_X_DIM 0\n", 1, nullptr, 0,
     "Error: Config line value for \"BOARD_X_DIM\" is invalid! (must be 1-15)\n"},
    {"BOARD_Y_DIM 0\n", 1, nullptr, 0,
     "Error: Config line value for \"BOARD_Y_DIM\" is invalid! (must be 1-9)\n"},
    {"BOARD_Y_DIM 10\n", 1, nullptr, 0,
     "Error: Config line value for \"BOARD_Y_DIM\" is invalid! (must be 1-9)\n"},
    {"NUM_LIFE_STONES 0\n", 1, nullptr, 0,
     "Error: Config line value for \"NUM_LIFE_STONES\" is invalid! (must be >=1)\n"},
    {"NUM_WHITE_STONES -2\n", 1, nullptr, 0,
     "Error: Config line value for \"NUM_WHITE_STONES\" is invalid! (must be >= -1)\n"},
    {"SINGLE_DISP_CHAR_FLAG 2\n", 1, nullptr, 0,
     "Error: Config line value for \"SINGLE_DISP_CHAR_FLAG\" is invalid! (must be 0-1)\n"},
    {"RANDOM_SEED -1\n", 1, nullptr, 0,
     "Error: Config line value for \"RANDOM_SEED\" is invalid! (must be >=0)\n"},
    {"PRINT_STATUS_FLAG 2\n", 1, nullptr, 0,
     "Error: Config line value for \"PRINT_STATUS_FLAG\" is invalid! (must be 0-1)\n"},
    {"GAME_RUN_FLAG -1\n", 1, nullptr, 0,
     "Error: Config line value for \"GAME_RUN_FLAG\" is invalid! (must be 0-1)\n"},
    {"GUI_PORT 0\n", 1, nullptr, 0,
     "Error: Config line value for \"GUI_PORT\" is invalid! (must be >0)\n"},
    {"ENGINE 2\n", 1, nullptr, 0,
     "Error: Config line value for \"ENGINE\" is invalid! (must be 0-1)\n"},
    {"MOVE_TIME -1\n", 1, nullptr, 0,
     "Error: Config line value for \"MOVE_TIME\" is invalid! (must be >=0)\n"},
    {"HASH_MB 0\n", 1, nullptr, 0,
     "Error: Config line value for \"HASH_MB\" is invalid! (must be 1-4096)\n"},
    {"HASH_MB 4097\n", 1, nullptr, 0,
     "Error: Config line value for \"HASH_MB\" is invalid! (must be 1-4096)\n"},

    // No value to read.
    {"COMPUTER_LEVEL\n", 1, nullptr, 0,
     "Error: Could not read config line value for \"COMPUTER_LEVEL\"\n"},
    {"COMPUTER_LEVEL", 1, nullptr, 0,
     "Error: Could not read config line value for \"COMPUTER_LEVEL\"\n"},
    {"COMPUTER_LEVEL\r\n", 1, nullptr, 0,
     "Error: Could not read config line value for \"COMPUTER_LEVEL\"\n"},
    {"GUI high\n", 1, nullptr, 0, "Error: Could not read config line value for \"GUI\"\n"},
    {"SPECIAL # none\n", 1, nullptr, 0,
     "Error: Could not read config line value for \"SPECIAL\"\n"},

    // Keywords that are not in the table.
    {"computer_level 100\n", 1, nullptr, 0,
     "Error: Config line keyword \"computer_level\" was not recognized !\n"},
    {"GUI_PORT=9998\n", 1, nullptr, 0,
     "Error: Config line keyword \"GUI_PORT=9998\" was not recognized !\n"},
    {"BOARD_X 5\r\n", 1, nullptr, 0,
     "Error: Config line keyword \"BOARD_X\" was not recognized !\n"},
    {"GUI_PORTS 5\n", 1, nullptr, 0,
     "Error: Config line keyword \"GUI_PORTS\" was not recognized !\n"},

    // Only whitespace that does not count as blank: faulty without a word.
    {"\f\n", 1, nullptr, 0, ""},
};

// Faulty lines go through the same comparison as good ones: with no field to change, the
// expectation stays at the defaults, so a refused value must leave no trace in GlobCfg.
TEST_F(ConfigFileTest, IntegerLinesSetTheirFieldOrPrintTheirFault) {
  for (const IntegerLineCase& c : INTEGER_LINES) {
    SCOPED_TRACE(c.Line);
    // A good line leaves its value in GlobCfg; without this reset it would show up as a difference
    // in the next case.
    SetDefaultConfiguration();
    // Must be copied after the reset and before the call, or the copy would hold the previous
    // case's value or the result under test.
    GlobalConfig expected = GlobCfg;
    // Applying a null member pointer is undefined, so the cases without a field skip the
    // assignment.
    if (c.Field != nullptr) expected.*c.Field = c.Value;
    // Starts at a value that no case expects, so a result that was not assigned cannot pass.
    int result = -1;
    // CaptureOutput drops what the lambda returns, so the result leaves through the captured
    // reference.
    const PrintedOutput printed = CaptureOutput([&] { result = ProcessConfigLine(c.Line); });
    EXPECT_EQ(result, c.Result);
    EXPECT_EQ(printed.Err, c.Err);
    // Faults are told on standard error alone.
    EXPECT_EQ(printed.Out, "");
    ExpectSameSettings(expected, GlobCfg);
  }
}

// SINGLE_DISP_CHAR takes one character between single quotes.
struct CharLineCase {
  // May hold a line feed before the value, as in the case with 'o'.
  const char* Line;
  int Result;
  char Value;  // the expected SingleDispChar
};

// The character between the quotes is taken as it is, so ''' yields a quote. In '' the second
// quote stands where the character belongs and no closing quote follows, so the line is refused;
// 'ab' fails because b stands where the closing quote should be. Blanks before the first quote are
// skipped, even a line end. The faulty cases expect '*', the default.
const CharLineCase CHAR_LINES[] = {
    {"SINGLE_DISP_CHAR '#'\n", 0, '#'},   {"SINGLE_DISP_CHAR ' '\n", 0, ' '},
    {"SINGLE_DISP_CHAR '''\n", 0, '\''},  {"SINGLE_DISP_CHAR\t'@' the rest\r\n", 0, '@'},
    {"SINGLE_DISP_CHAR \r\n'o'", 0, 'o'}, {"SINGLE_DISP_CHAR #\n", 1, '*'},
    {"SINGLE_DISP_CHAR ''\n", 1, '*'},    {"SINGLE_DISP_CHAR ''", 1, '*'},
    {"SINGLE_DISP_CHAR 'ab'\n", 1, '*'},  {"SINGLE_DISP_CHAR\n", 1, '*'},
    {"SINGLE_DISP_CHAR '", 1, '*'},
};

// Same course as the integer test, but with one message for all faults.
TEST_F(ConfigFileTest, QuotedCharacterLines) {
  for (const CharLineCase& c : CHAR_LINES) {
    SCOPED_TRACE(c.Line);
    SetDefaultConfiguration();
    GlobalConfig expected = GlobCfg;
    // Needs no null check as in the integer test: for a faulty line Value is the default '*', so
    // the assignment changes nothing.
    expected.SingleDispChar = c.Value;
    int result = -1;
    const PrintedOutput printed = CaptureOutput([&] { result = ProcessConfigLine(c.Line); });
    EXPECT_EQ(result, c.Result);
    // The message is the same whether the quotes, the character or the whole value is missing.
    EXPECT_EQ(printed.Err, c.Result == 0 ? ""
                                         : "Error: Could not read config line value for "
                                           "\"SINGLE_DISP_CHAR\"\n");
    EXPECT_EQ(printed.Out, "");
    ExpectSameSettings(expected, GlobCfg);
  }
}

// The keyword that ends in _FLAG is a keyword of its own, not a quoted
// character with a suffix.
TEST_F(ConfigFileTest, FlagKeywordDoesNotTouchTheCharacter) {
  // SINGLE_DISP_CHAR is the beginning of this keyword, so a match on the beginning alone could
  // take the line for the other setting. SetUp has already set the defaults.
  int result = -1;
  const PrintedOutput printed =
      CaptureOutput([&] { result = ProcessConfigLine("SINGLE_DISP_CHAR_FLAG '#'\n"); });
  // This keyword wants an integer, and a quote does not begin one.
  EXPECT_EQ(result, 1);
  EXPECT_EQ(printed.Err, "Error: Could not read config line value for \"SINGLE_DISP_CHAR_FLAG\"\n");
  // Would be '#' if the line had reached the character setting.
  EXPECT_EQ(GlobCfg.SingleDispChar, '*');
  EXPECT_EQ(GlobCfg.SingleDispCharFlag, 0);
}

// Whole files that are read without a fault and print nothing.
struct GoodFileCase {
  // Shown by SCOPED_TRACE when a case fails, as the content itself may be long or empty.
  const char* Name;
  // A std::string, so that long lines can be built by joining a padding of blanks.
  std::string Content;
  // A plain function pointer, so the lambdas in the table cannot capture anything.
  void (*Expect)(GlobalConfig&);  // what the file changes in the defaults
};

// The last two cases sit at the length limit. "COMPUTER_LEVEL 42" has 17 characters; with 182
// blanks that makes 199, and the line feed makes 200, the longest line accepted. Without a line
// feed 199 is the most. BAD_FILES holds the same lines with one blank more.
const GoodFileCase GOOD_FILES[] = {
    {"empty", "", [](GlobalConfig&) {}},
    {"comments and blanks", "# Tessaly settings\n\n   \n\t# GUI 1\r\n#\n", [](GlobalConfig&) {}},
    {"CRLF lines",
     "# board\r\nBOARD_X_DIM 9\r\nBOARD_Y_DIM 0x7\r\n\r\nSINGLE_DISP_CHAR 'x'\r\nGUI 1\r\n",
     [](GlobalConfig& g) {
       g.BoardXDim = 9;
       // Written as 0x7 in the file, so the hexadecimal form is covered here too.
       g.BoardYDim = 7;
       g.SingleDispChar = 'x';
       g.Gui = 1;
     }},
    {"later line wins", "COMPUTER_LEVEL 100\nCOMPUTER_LEVEL 200\n",
     [](GlobalConfig& g) { g.ComputerLevel = 200; }},
    {"last line without line feed", "SETUP_MODE 1\nGUI_PORT 4000",
     [](GlobalConfig& g) {
       // Both lines must count, although the end of the file cuts off the second.
       g.SetupMode = 1;
       g.GuiPort = 4000;
     }},
    {"line of 200 with its line feed", "COMPUTER_LEVEL 42" + std::string(182, ' ') + "\n",
     [](GlobalConfig& g) { g.ComputerLevel = 42; }},
    {"last line of 199 without line feed", "COMPUTER_LEVEL 43" + std::string(182, ' '),
     [](GlobalConfig& g) { g.ComputerLevel = 43; }},
};

// A fault in one of these files would not just fail the case: ReadConfigFile ends the process on a
// fault, and here it runs in the test program itself.
TEST_F(ConfigFileTest, GoodFilesApplyTheirLinesSilently) {
  for (const GoodFileCase& c : GOOD_FILES) {
    SCOPED_TRACE(c.Name);
    SetDefaultConfiguration();
    GlobalConfig expected = GlobCfg;
    // Applies the case's changes to the copy, not to GlobCfg.
    c.Expect(expected);
    // Written in binary mode, so the CRLF ends reach the reader unchanged.
    const std::string path = WriteTestFile(c.Content);
    const PrintedOutput printed = CaptureOutput([&] { ReadConfigFile(path); });
    EXPECT_EQ(printed.Out, "");
    EXPECT_EQ(printed.Err, "");
    ExpectSameSettings(expected, GlobCfg);
    // The path is built from the process and the test name, so the cases of this loop share one
    // path; removing the file keeps the temporary directory tidy.
    std::remove(path.c_str());
  }
}

TEST_F(ConfigFileTest, MissingFileWarnsAndKeepsTheDefaults) {
  const GlobalConfig expected = GlobCfg;
  // The directory does not exist either, so the open is sure to fail.
  const std::string path = ::testing::TempDir() + "tessaly_no_such_dir/none.cfg";
  const PrintedOutput printed = CaptureOutput([&] { ReadConfigFile(path); });
  // Two messages, both on standard output: the failed open names the path and mode, then the
  // warning says that the defaults stay. Reading goes on without ending the program.
  EXPECT_EQ(printed.Out, "FileOpen: error: opening file (" + path +
                             ") with AccessMode (rb) failed !\n"
                             "Warning! Config file could not be opened! Using default "
                             "configuration!\n");
  EXPECT_EQ(printed.Err, "");
  ExpectSameSettings(expected, GlobCfg);
}

// A directory opens but cannot be read; it must not pass for an empty file.
TEST_F(ConfigFileTest, UnreadableFileWarnsAndKeepsTheDefaults) {
  const GlobalConfig expected = GlobCfg;
  const PrintedOutput printed = CaptureOutput([&] { ReadConfigFile(::testing::TempDir()); });
  // Unlike for a missing file, no FileOpen message comes first, because the open itself succeeds
  // and the read fails.
  EXPECT_EQ(printed.Out,
            "Warning! Config file could not be opened! Using default configuration!\n");
  EXPECT_EQ(printed.Err, "");
  ExpectSameSettings(expected, GlobCfg);
}

// Files that end the program: the fault's message, and for a faulty line
// the closing line with the path. Nothing after the fault is read, so the
// second faulty line never speaks.
struct BadFileCase {
  const char* Name;
  std::string Content;
  std::string Message;  // before the closing line
  // False for a line that is too long: the program then ends without naming the path.
  bool ClosingLine;
};

// The length cases go one past the limit: 17 characters and 183 blanks make 200, which is too long
// even without a line feed, and 201 with one. The form feed case has an empty message, so its
// closing line is the whole output.
const BadFileCase BAD_FILES[] = {
    {"out of range", "COMPUTER_LEVEL 100\nBOARD_X_DIM 16\nGUI_PORT=1\n",
     "Error: Config line value for \"BOARD_X_DIM\" is invalid! (must be 1-15)\n", true},
    {"unknown keyword", "# settings\r\ncomputer_level 100\r\nCOMPUTER_LEVEL\r\n",
     "Error: Config line keyword \"computer_level\" was not recognized !\n", true},
    {"missing value", "COMPUTER_LEVEL\nBOGUS 1\n",
     "Error: Could not read config line value for \"COMPUTER_LEVEL\"\n", true},
    {"form feed line", "GUI 1\n\f\nBOGUS 1\n", "", true},
    {"line of 201 with its line feed", "GUI 1\nCOMPUTER_LEVEL 42" + std::string(183, ' ') + "\n",
     "FileReadLine: Error: Input line too long (more than 200 chars)\n", false},
    {"last line of 200 without line feed", "COMPUTER_LEVEL 42" + std::string(183, ' '),
     "FileReadLine: Error: Input line too long (more than 200 chars)\n", false},
};

// The loop needs no reset of the settings, since lines applied before the fault change GlobCfg in
// the child process only.
TEST_F(ConfigFileTest, FaultyFilesEndTheProgramAtTheFirstFault) {
  for (const BadFileCase& c : BAD_FILES) {
    SCOPED_TRACE(c.Name);
    // Written before the child starts, because the file name contains the process id and the
    // parent needs the same path for the message and the removal.
    const std::string path = WriteTestFile(c.Content);
    std::string expected = c.Message;
    if (c.ClosingLine)
      expected += "Config file: \"" + path + "\" contains errors! Please correct, and try again\n";
    // A death test matches standard error alone, so the child first joins standard output to it.
    // PrintsExactly then compares the whole text, and a further message from a later line would
    // fail the case.
    EXPECT_EXIT(
        {
          MergeStdoutIntoStderr();
          ReadConfigFile(path);
        },
        ::testing::ExitedWithCode(1), PrintsExactly(expected));
    // Left to the parent, as the child ends inside ReadConfigFile.
    std::remove(path.c_str());
  }
}

}  // namespace
