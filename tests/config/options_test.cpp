/*
 * Checks the two steps that carry a command line into the settings. GetOptions records flags and
 * argument texts in an option table and ends the program on bad syntax; ProcessOptions later turns
 * the recorded texts into values in GlobCfg and ends it on a bad value. The fixture holds the
 * table and starts from default settings, and its Record method builds an argument vector and
 * hands it to GetOptions. InitOptions clears the table between cases that share it. Refusals run
 * as death tests, while the other cases compare the table or the settings in the test process.
 */
#include "config/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/settings.h"
#include "config/config_file.h"
#include "config/test_support.h"

namespace {

// The hints in SYNTAX_FAULTS repeat this path, so a change here needs the same change there.
const char* const PROGRAM = "./tessaly";

// An argument vector with the program path in front.
class Arguments {
 public:
  // Works on its own copy of the strings, since an argument vector is made of pointers to writable
  // characters.
  explicit Arguments(const std::vector<std::string>& arguments) : texts_(arguments) {
    // Must come before the pointers are taken: inserting in front moves the strings, and pointers
    // into them would no longer hold.
    texts_.insert(texts_.begin(), PROGRAM);
    // For an empty string this points at its terminating null, so "" arrives as an empty argument
    // and not as a missing one.
    for (std::string& text : texts_) pointers_.push_back(&text[0]);
    // A C argument vector ends with a null pointer after the last argument, just as main receives
    // it.
    pointers_.push_back(nullptr);
  }
  // Counts the program path but not the closing null: for {"-help"} it is 2, while pointers_ holds
  // 3 entries.
  int Count() const { return static_cast<int>(texts_.size()); }
  // Valid only while this object lives.
  char** Vector() { return pointers_.data(); }

 private:
  // Owns the characters that pointers_ leads to, so it must not change after the constructor.
  std::vector<std::string> texts_;
  std::vector<char*> pointers_;
};

// Adds an option table to the default settings that SettingsTest provides.
class OptionsTest : public SettingsTest {
 protected:
  void SetUp() override {
    // Overriding SetUp hides the base version, so it is called by hand; without it GlobCfg would
    // keep the values of an earlier test.
    SettingsTest::SetUp();
    InitOptions(options_);
  }
  // Records the arguments; a faulty one ends the program.
  int Record(const std::vector<std::string>& arguments) {
    // Gone when Record returns, while the tests read options_ afterwards, so a recorded argument
    // must not point into it.
    Arguments args(arguments);
    return GetOptions(options_, args.Count(), args.Vector());
  }
  // Indexed by the OPTION_ constants.
  CommandLineOption options_[NUM_OPTIONS];
};

// InitOptions clears what an earlier command line left, and each option is
// then recorded by its own name alone.
TEST_F(OptionsTest, EveryOptionIsRecordedByItsNameAlone) {
  // A new option needs a row here for its name to be checked.
  const struct {
    int option;
    const char* name;
  } names[] = {
      {OPTION_HELP, "help"},          {OPTION_CONFIG, "config"},   {OPTION_COLOR, "color"},
      {OPTION_SETUP, "setup"},        {OPTION_PLAYERS, "players"}, {OPTION_LEVEL, "level"},
      {OPTION_SPECIAL, "special"},    {OPTION_GUI, "gui"},         {OPTION_ENGINE, "engine"},
      {OPTION_MOVE_TIME, "movetime"}, {OPTION_HASH, "hash"}};
  for (const auto& n : names) {
    // Dirties one entry by hand, so that InitOptions has something to clear in each round.
    options_[OPTION_LEVEL].SetFlag = 1;
    options_[OPTION_LEVEL].Argument = "5";
    InitOptions(options_);
    for (int i = 0; i < NUM_OPTIONS; ++i) {
      EXPECT_EQ(options_[i].SetFlag, 0) << i;
      EXPECT_EQ(options_[i].Argument, "") << i;
    }
    // x would be refused as a level or a color, yet it is recorded: values are judged later, by
    // ProcessOptions. The short form with one dash works for engine, movetime and hash as well.
    Record({std::string("-") + n.name + "=x"});
    for (int i = 0; i < NUM_OPTIONS; ++i) {
      // Looking at the whole table shows that a name sets its own entry and no other.
      EXPECT_EQ(options_[i].SetFlag, i == n.option ? 1 : 0) << n.name << " " << i;
      EXPECT_EQ(options_[i].Argument, i == n.option ? "x" : "") << n.name << " " << i;
    }
  }
}

// A command line that is recorded: the flag and argument it leaves on each
// option that it sets; every other option stays clear.
struct RecordCase {
  // Without the program path, which Record puts in front.
  std::vector<std::string> Arguments;
  std::vector<std::pair<int, std::string>> Set;  // option index, argument
};

// Some rules the cases fix: the argument begins after the first "=", so -config=a=b gives a=b.
// When an option is repeated the later argument wins, but a bare repeat keeps the earlier one, so
// -level=5 -level leaves 5. In "--gui --color b" the first option leaves the next word alone and
// the second takes b. An argument of exactly OPTION_ARGUMENT_MAX_CHARS still fits.
const RecordCase RECORD_CASES[] = {
    {{}, {}},
    {{"-help"}, {{OPTION_HELP, ""}}},
    {{"-help=anything"}, {{OPTION_HELP, "anything"}}},
    {{"-config"}, {{OPTION_CONFIG, ""}}},
    {{"-config=my.cfg"}, {{OPTION_CONFIG, "my.cfg"}}},
    {{"-config=a=b"}, {{OPTION_CONFIG, "a=b"}}},
    {{"-level=5", "-level=7"}, {{OPTION_LEVEL, "7"}}},
    {{"-level=5", "-level"}, {{OPTION_LEVEL, "5"}}},
    {{"-gui", "-color=b", "-players=0", "-setup=r", "-special=2"},
     {{OPTION_COLOR, "b"},
      {OPTION_SETUP, "r"},
      {OPTION_PLAYERS, "0"},
      {OPTION_SPECIAL, "2"},
      {OPTION_GUI, ""}}},
    // The long options, with their second dash.
    {{"--engine=strong", "--movetime=100", "--hash=64"},
     {{OPTION_ENGINE, "strong"}, {OPTION_MOVE_TIME, "100"}, {OPTION_HASH, "64"}}},
    {{"-config=" + std::string(OPTION_ARGUMENT_MAX_CHARS, 'c')},
     {{OPTION_CONFIG, std::string(OPTION_ARGUMENT_MAX_CHARS, 'c')}}},
    // The GNU long forms: "=" or the next word; --gui takes no next word,
    // and a long option at the end has no argument, as its short form.
    {{"--level=5"}, {{OPTION_LEVEL, "5"}}},
    {{"--level", "7"}, {{OPTION_LEVEL, "7"}}},
    {{"--config", "my.cfg", "-level=3"}, {{OPTION_CONFIG, "my.cfg"}, {OPTION_LEVEL, "3"}}},
    {{"--gui", "--color", "b", "--setup=r", "--players", "0", "--special=2"},
     {{OPTION_COLOR, "b"},
      {OPTION_SETUP, "r"},
      {OPTION_PLAYERS, "0"},
      {OPTION_SPECIAL, "2"},
      {OPTION_GUI, ""}}},
    {{"--gui=0"}, {{OPTION_GUI, "0"}}},
    {{"-level=5", "--level"}, {{OPTION_LEVEL, "5"}}},
};

TEST_F(OptionsTest, RecordsFlagsAndArgumentsWithoutApplyingThem) {
  for (const RecordCase& c : RECORD_CASES) {
    SCOPED_TRACE(::testing::PrintToString(c.Arguments));
    InitOptions(options_);
    // Taken before recording, to show further down that GetOptions leaves the settings alone.
    const GlobalConfig before = GlobCfg;
    int count = 0;
    const PrintedOutput printed = CaptureOutput([&] { count = Record(c.Arguments); });
    // The count covers the program path and also a word taken as an argument: {"--level", "7"}
    // gives 3.
    EXPECT_EQ(count, static_cast<int>(c.Arguments.size()) + 1);
    EXPECT_EQ(printed.Out, "");
    EXPECT_EQ(printed.Err, "");
    for (int i = 0; i < NUM_OPTIONS; ++i) {
      int flag = 0;
      std::string argument;
      // Finds what the case expects of option i; an option that the case does not list must have
      // flag 0 and an empty argument.
      for (const auto& set : c.Set)
        if (set.first == i) {
          flag = 1;
          argument = set.second;
        }
      EXPECT_EQ(options_[i].SetFlag, flag) << options_[i].Name;
      EXPECT_EQ(options_[i].Argument, argument) << options_[i].Name;
    }
    ExpectSameSettings(before, GlobCfg);
  }
}

// A command line that GetOptions refuses, with the whole output in order.
struct SyntaxFaultCase {
  std::vector<std::string> Arguments;
  // Both streams joined, in the order written.
  std::string Output;
};

// Three kinds of fault: a word without a dash, an unknown name, and a missing argument. One
// character above OPTION_ARGUMENT_MAX_CHARS is reported as missing too and is not cut to fit.
// "-level 5" is a single argument with a blank inside, so its name does not match. After --level
// an empty next word counts as missing.
const SyntaxFaultCase SYNTAX_FAULTS[] = {
    {{"help"},
     "Error in command line (\"help\" not recogniced)!\nType ./tessaly -help for help.\n"},
    {{""}, "Error in command line (\"\" not recogniced)!\nType ./tessaly -help for help.\n"},
    {{"-Help"},
     "Error in command line: Option \"-Help\" is unknown!\n"
     "type \"./tessaly -help\" to get usage info\n"},
    {{"--help"},
     "Error in command line: Option \"--help\" is unknown!\n"
     "type \"./tessaly -help\" to get usage info\n"},
    {{"-helpme"},
     "Error in command line: Option \"-helpme\" is unknown!\n"
     "type \"./tessaly -help\" to get usage info\n"},
    {{"-"},
     "Error in command line: Option \"-\" is unknown!\n"
     "type \"./tessaly -help\" to get usage info\n"},
    {{"-level 5"},
     "Error in command line: Option \"-level 5\" is unknown!\n"
     "type \"./tessaly -help\" to get usage info\n"},
    {{"-config="},
     "Error: Parameter for option \"config\" is missing!\n"
     "type \"./tessaly -help\" to get usage info\n"},
    {{"-config=" + std::string(OPTION_ARGUMENT_MAX_CHARS + 1, 'c')},
     "Error: Parameter for option \"config\" is missing!\n"
     "type \"./tessaly -help\" to get usage info\n"},
    // --help answers before the options are recorded; any other text with
    // two dashes is a long form, and one with three is none.
    {{"--help=x"},
     "Error in command line: Option \"--help=x\" is unknown!\n"
     "type \"./tessaly -help\" to get usage info\n"},
    {{"---level=5"},
     "Error in command line: Option \"---level=5\" is unknown!\n"
     "type \"./tessaly -help\" to get usage info\n"},
    {{"--levels=5"},
     "Error in command line: Option \"--levels=5\" is unknown!\n"
     "type \"./tessaly -help\" to get usage info\n"},
    {{"--level", ""},
     "Error: Parameter for option \"level\" is missing!\n"
     "type \"./tessaly -help\" to get usage info\n"},
    {{"--color="},
     "Error: Parameter for option \"color\" is missing!\n"
     "type \"./tessaly -help\" to get usage info\n"},
    // The first faulty argument speaks; the rest are not looked at.
    {{"-level=5", "-gui=", "-bogus"},
     "Error: Parameter for option \"gui\" is missing!\n"
     "type \"./tessaly -help\" to get usage info\n"},
};

// Record runs inside the child, so what it notes before the fault, such as -level=5 in the last
// case, never reaches this process. That is why the loop does without InitOptions.
TEST_F(OptionsTest, SyntaxFaultsEndTheProgram) {
  for (const SyntaxFaultCase& c : SYNTAX_FAULTS) {
    SCOPED_TRACE(::testing::PrintToString(c.Arguments));
    EXPECT_EXIT(
        {
          MergeStdoutIntoStderr();
          Record(c.Arguments);
        },
        ::testing::ExitedWithCode(1), PrintsExactly(c.Output));
  }
}

// A command line applied over a configuration line: the field it sets.
struct ApplyCase {
  const char* FileLine;  // applied first, as the configuration file would
  std::vector<std::string> Arguments;
  // The field that differs from the state after FileLine, not from the defaults.
  int GlobalConfig::*Field;  // null: nothing changes
  int Value;
};

// Where a field is named, the file line gives it a value other than the expected one, so a pass
// proves that the option replaced it. Numbers are read as in the file: 0x2 is 2, 010 is 8 and 300x
// is 300. A bare -gui means 1. The options -help and -config change no setting here, so GUI 1 from
// the file must survive them.
const ApplyCase APPLY_CASES[] = {
    {"COMPUTER_COLOR 0", {"-color=white"}, &GlobalConfig::ComputerColor, 1},
    {"COMPUTER_COLOR 0", {"-color=w"}, &GlobalConfig::ComputerColor, 1},
    {"COMPUTER_COLOR 1", {"-color=b"}, &GlobalConfig::ComputerColor, 0},
    {"COMPUTER_COLOR 1", {"-color=black"}, &GlobalConfig::ComputerColor, 0},
    {"COMPUTER_COLOR 1", {"-color=r"}, &GlobalConfig::ComputerColor, 2},
    {"COMPUTER_COLOR 1", {"-color=random"}, &GlobalConfig::ComputerColor, 2},
    {"SETUP_MODE 1", {"-setup=n"}, &GlobalConfig::SetupMode, 0},
    {"SETUP_MODE 1", {"-setup=normal"}, &GlobalConfig::SetupMode, 0},
    {"SETUP_MODE 0", {"-setup=r"}, &GlobalConfig::SetupMode, 1},
    {"SETUP_MODE 0", {"-setup=random"}, &GlobalConfig::SetupMode, 1},
    {"NUM_HUMAN_PLAYERS 2", {"-players=0"}, &GlobalConfig::NumHumanPlayers, 0},
    {"NUM_HUMAN_PLAYERS 0", {"-players=0x2"}, &GlobalConfig::NumHumanPlayers, 2},
    {"COMPUTER_LEVEL 100", {"-level=0"}, &GlobalConfig::ComputerLevel, 0},
    {"COMPUTER_LEVEL 100", {"-level=2147483647"}, &GlobalConfig::ComputerLevel, 2147483647},
    {"COMPUTER_LEVEL 100", {"-level=300x"}, &GlobalConfig::ComputerLevel, 300},
    {"COMPUTER_LEVEL 100", {"-level=010"}, &GlobalConfig::ComputerLevel, 8},
    {"COMPUTER_LEVEL 100", {"-level=5", "-level=7"}, &GlobalConfig::ComputerLevel, 7},
    {"SPECIAL 1", {"-special=-9"}, &GlobalConfig::Special, -9},
    {"GUI 0", {"-gui"}, &GlobalConfig::Gui, 1},
    {"GUI 1", {"-gui=0"}, &GlobalConfig::Gui, 0},
    {"GUI 1", {"-gui=5"}, &GlobalConfig::Gui, 5},
    {"GUI 1", {"-help", "-config=my.cfg", "-config"}, nullptr, 0},
    {"GUI 1", {}, nullptr, 0},
};

TEST_F(OptionsTest, RecordedOptionsOverrideTheFile) {
  for (const ApplyCase& c : APPLY_CASES) {
    SCOPED_TRACE(std::string(c.FileLine) + " " + ::testing::PrintToString(c.Arguments));
    // Settings and option table both carry over from the last case, so both are reset.
    SetDefaultConfiguration();
    InitOptions(options_);
    // Stops the test if the file line itself is refused, since the comparison below would then say
    // nothing about the options.
    ASSERT_EQ(ProcessConfigLine(c.FileLine), 0);
    // Copied after the file line, so what the file set is part of the expectation unless the
    // option changes it.
    GlobalConfig expected = GlobCfg;
    if (c.Field != nullptr) expected.*c.Field = c.Value;
    Record(c.Arguments);
    // Recording alone changes nothing; the values reach GlobCfg in this call.
    const PrintedOutput printed = CaptureOutput([&] { ProcessOptions(options_); });
    EXPECT_EQ(printed.Out, "");
    EXPECT_EQ(printed.Err, "");
    ExpectSameSettings(expected, GlobCfg);
  }
}

// Guards against one option's value landing in another's field: the nine values go in with a
// single ProcessOptions call.
TEST_F(OptionsTest, AllValueOptionsApplyTogether) {
  Record({"-gui=3", "-special=2", "-level=77", "-players=0", "-setup=r", "-color=b",
          "--engine=strong", "--movetime=250", "--hash=64"});
  // May be copied after Record, since recording does not touch GlobCfg.
  GlobalConfig expected = GlobCfg;
  expected.Engine = ENGINE_STRONG;
  expected.MoveTimeMs = 250;
  expected.HashMb = 64;
  // From -color=b; white would be 1 and random 2.
  expected.ComputerColor = 0;
  // From -setup=r; normal would be 0.
  expected.SetupMode = 1;
  expected.NumHumanPlayers = 0;
  expected.ComputerLevel = 77;
  expected.Special = 2;
  expected.Gui = 3;
  ProcessOptions(options_);
  ExpectSameSettings(expected, GlobCfg);
}

// A value that ProcessOptions refuses: the message on standard error alone.
struct ValueFaultCase {
  // Must be good syntax, because Record runs outside the death test.
  std::vector<std::string> Arguments;
  std::string Err;
};

// Names are matched whole and by case, so W and whites are refused while w and white are accepted.
// As in the file, a level too low is out of range, but one too large for an int, such as
// 2147483648, is invalid. In the last case three values are bad, and color speaks first although
// it is given last.
const ValueFaultCase VALUE_FAULTS[] = {
    {{"-color"}, "Error: Option \"color\" requires an argument!\n"},
    {{"-color=W"}, "Error: Argument for option \"color\" is invalid!\n"},
    {{"-color=whites"}, "Error: Argument for option \"color\" is invalid!\n"},
    {{"-setup"}, "Error: Option \"setup\" requires an argument!\n"},
    {{"-setup=R"}, "Error: Argument for option \"setup\" is invalid!\n"},
    {{"-players"}, "Error: Option \"players\" requires an argument!\n"},
    {{"-players=3"}, "Error: Argument for option \"players\" is out of range (0-2)!\n"},
    {{"-players=-1"}, "Error: Argument for option \"players\" is out of range (0-2)!\n"},
    {{"-players=two"}, "Error: Argument for option \"players\" is invalid!\n"},
    {{"-level"}, "Error: Option \"level\" requires an argument!\n"},
    {{"-level=strong"}, "Error: Argument for option \"level\" is invalid!\n"},
    // The level's one range, as in the configuration file: no negative
    // level, and no number too large for the setting.
    {{"-level=-5"}, "Error: Argument for option \"level\" is out of range (>=0)!\n"},
    {{"-level=-99999999999"}, "Error: Argument for option \"level\" is out of range (>=0)!\n"},
    {{"-level=2147483648"}, "Error: Argument for option \"level\" is invalid!\n"},
    {{"-level=99999999999"}, "Error: Argument for option \"level\" is invalid!\n"},
    {{"-special"}, "Error: Option \"special\" requires an argument!\n"},
    {{"-special=x"}, "Error: Argument for option \"special\" is invalid!\n"},
    {{"-gui=x"}, "Error: Argument for option \"gui\" is invalid!\n"},
    {{"--engine=fast"}, "Error: Argument for option \"engine\" is invalid!\n"},
    {{"--engine"}, "Error: Option \"engine\" requires an argument!\n"},
    {{"--movetime=-1"}, "Error: Argument for option \"movetime\" is out of range (must be >=0)!\n"},
    {{"--movetime=soon"}, "Error: Argument for option \"movetime\" is invalid!\n"},
    {{"--hash=0"}, "Error: Argument for option \"hash\" is out of range (1-4096)!\n"},
    {{"--hash=5000"}, "Error: Argument for option \"hash\" is out of range (1-4096)!\n"},
    // Values are checked in table order, not in the order given.
    {{"-gui=x", "-players=9", "-color=W"}, "Error: Argument for option \"color\" is invalid!\n"},
};

TEST_F(OptionsTest, BadValuesEndTheProgram) {
  for (const ValueFaultCase& c : VALUE_FAULTS) {
    SCOPED_TRACE(::testing::PrintToString(c.Arguments));
    // Needed here, unlike in the syntax test: Record runs in this process, so a leftover -color=W
    // would speak first in the cases that follow.
    InitOptions(options_);
    // Done before the child starts, so the child's output comes from ProcessOptions alone.
    Record(c.Arguments);
    // With the streams joined, an exact match also shows that nothing went to standard output.
    EXPECT_EXIT(
        {
          MergeStdoutIntoStderr();
          ProcessOptions(options_);
        },
        ::testing::ExitedWithCode(1), PrintsExactly(c.Err));
  }
}

// The path passed in differs from the name in the text: the usage line says tessaly whatever the
// program was called.
TEST_F(OptionsTest, UsageText) {
  const PrintedOutput printed = CaptureOutput([] { PrintCommandLineHelp("/usr/bin/other"); });
  // Compared to the letter, with the blank line in front and the column padding, so a change to
  // the help text needs the same change here.
  EXPECT_EQ(printed.Out,
            "\nusage: tessaly {option(s)}\n"
            "-----------------------------------------------------\n"
            "Options:\n"
            "  -config=<path>                   : read config file from <path>\n"
            "  -color=[w|white|b|black|r|random]: set color of human player\n"
            "  -setup=[n|normal|r|random]       : set kolvar setup mode\n"
            "  -players=[0|1|2]                 : set the number of human players\n"
            "  -level=<level>                   : set computer playing strength\n"
            "  -gui                             : connect to graphical display\n"
            "  -help                            : print this help text\n"
            "\ntessaly version date: 2003-10-31\n");
  // Help is normal output, so standard error stays empty.
  EXPECT_EQ(printed.Err, "");
}

}  // namespace
