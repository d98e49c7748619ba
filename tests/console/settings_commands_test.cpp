/*
 * Runs settings commands through ExecuteCommand and checks the printed text together with what
 * changed in GlobCfg and in the state handed to the command. The Settings fixture restores the
 * default configuration, and its Run method captures one command's output and copies the changed
 * numbers back, so a later call starts from the result of an earlier one. GuiSwitch adds a real
 * listening socket: the test plays the display while the program connects to it from the same
 * thread.
 */
#include "console/settings_commands.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "base/settings.h"
#include "console/commands.h"

namespace {
GameHistory Game;

class Settings : public ::testing::Test {
 protected:
  // ReportChangeAndRefuse also calls this itself for each row, so it has to be repeatable. The
  // fixture's own numbers, such as moveNr, are not reset here.
  void SetUp() override {
    SetDefaultConfiguration();
    InitCommands();
    Game.MaxMoveNr = 0;
  }
  std::string Run(int command, const char* arguments) {
    std::string text = arguments;
    ::testing::internal::CaptureStdout();
    // The weights are not copied back below, yet the level test reads levelWeights after Run, so
    // the state must refer to the fixture's object and not to a copy.
    CommandState state{Game, levelWeights, moveNr, gameComputerColor, searchDepth, quitFlag};
    ExecuteCommand(command, text, state);
    moveNr = state.MoveNr;
    gameComputerColor = state.GameComputerColor;
    searchDepth = state.SearchDepth;
    quitFlag = state.QuitFlag;
    return ::testing::internal::GetCapturedStdout();
  }
  WeightSet levelWeights{};
  int moveNr = 0, gameComputerColor = BLACK, searchDepth = 6, quitFlag = 0;
};

struct SettingCase {
  int command;
  const char* arguments;
  // A pointer to member lets one loop preset and read back whichever int setting the row is about.
  int GlobalConfig::*field;
  int before;
  const char* said;
  int after;
};

std::string UsageOf(const char* name, const char* text) {
  return std::string("Error in Command!\nusage: /") + name + " " + text + "\n";
}

// Numbers outside a setting's range are brought to the nearest limit: 0 life stones become 1,
// level -5 becomes 0, 7 players become 2. On/off settings take positive numbers as 1 and the rest
// as 0, so 9 switches random setup on and -9 switches it off. Text that is no number is refused
// and changes nothing. The GUI rows stay at 0, because switching it on needs a listening display,
// which GuiSwitch provides.
TEST_F(Settings, ReportChangeAndRefuse) {
  const SettingCase cases[] = {
      {COMMAND_LIFESTONES, "", &GlobalConfig::NumLifeStones, 3, "Number of Kolvar Stones is 3\n",
       3},
      {COMMAND_LIFESTONES, "0", &GlobalConfig::NumLifeStones, 3,
       "Number of Kolvar-stones set to 1\nThe new value will be used, when a new game is "
       "started.\n",
       1},
      {COMMAND_LIFESTONES, "0x10", &GlobalConfig::NumLifeStones, 3,
       "Number of Kolvar-stones set to 16\nThe new value will be used, when a new game is "
       "started.\n",
       16},
      {COMMAND_LEVEL, "", &GlobalConfig::ComputerLevel, 5000, "Current Level is 5000.\n", 5000},
      {COMMAND_LEVEL, "-5", &GlobalConfig::ComputerLevel, 5000,
       "The KI-playing level have been changed to 0.\n", 0},
      {COMMAND_LEVEL, "x", &GlobalConfig::ComputerLevel, 5000,
       "Error in Command!\nusage: /level level\nlevel >= 0\n", 5000},
      // Too large for the setting: refused, not cut down to the largest.
      {COMMAND_LEVEL, "99999999999", &GlobalConfig::ComputerLevel, 5000,
       "Error in Command!\nusage: /level level\nlevel >= 0\n", 5000},
      {COMMAND_LEVEL, "2147483648", &GlobalConfig::ComputerLevel, 5000,
       "Error in Command!\nusage: /level level\nlevel >= 0\n", 5000},
      {COMMAND_PLAYERS, "", &GlobalConfig::NumHumanPlayers, 1, "Number of human players is 1.\n",
       1},
      {COMMAND_PLAYERS, "7", &GlobalConfig::NumHumanPlayers, 1,
       "The number of human players have been changed to 2.\n", 2},
      {COMMAND_PLAYERS, "-7", &GlobalConfig::NumHumanPlayers, 1,
       "The number of human players have been changed to 0.\n", 0},
      {COMMAND_PLAYERS, "two", &GlobalConfig::NumHumanPlayers, 1,
       "Error in Command!\nusage: /players [0,1,2]\n", 1},
      {COMMAND_RANDOMSETUP, "", &GlobalConfig::SetupMode, 1, "Random setup mode is enabled\n", 1},
      {COMMAND_RANDOMSETUP, "", &GlobalConfig::SetupMode, 0, "Random setup mode is disabled\n", 0},
      {COMMAND_RANDOMSETUP, "9", &GlobalConfig::SetupMode, 0,
       "Random setup mode was switched on for the next games.\n", 1},
      {COMMAND_RANDOMSETUP, "-9", &GlobalConfig::SetupMode, 1,
       "Random setup mode was switched off for the next games.\n", 0},
      {COMMAND_RANDOMSETUP, "yes", &GlobalConfig::SetupMode, 1,
       "Error in Command!\nusage: /randomsetup [0,1]\n", 1},
      {COMMAND_STATUS, "", &GlobalConfig::PrintStatusFlag, 1, "Status display is enabled.\n", 1},
      {COMMAND_STATUS, "", &GlobalConfig::PrintStatusFlag, 0, "Status display is disabled.\n", 0},
      {COMMAND_STATUS, "5", &GlobalConfig::PrintStatusFlag, 0, "Status display ENABLED\n", 1},
      {COMMAND_STATUS, "0", &GlobalConfig::PrintStatusFlag, 1, "Status display DISABLED\n", 0},
      {COMMAND_STATUS, "on", &GlobalConfig::PrintStatusFlag, 1,
       "Error in Command!\nusage: /status [0,1]\n", 1},
      {COMMAND_HIGHLIGHTING, "", &GlobalConfig::GuiHighlighting, 1,
       "Move highlighting in GUI is enabled.\n", 1},
      {COMMAND_HIGHLIGHTING, "", &GlobalConfig::GuiHighlighting, 0,
       "Move highlighting in GUI is disabled.\n", 0},
      {COMMAND_HIGHLIGHTING, "0", &GlobalConfig::GuiHighlighting, 1,
       "Move highlighting in GUI DISABLED\n", 0},
      {COMMAND_HIGHLIGHTING, "012", &GlobalConfig::GuiHighlighting, 0,
       "Move highlighting in GUI ENABLED\n", 1},
      {COMMAND_HIGHLIGHTING, "x", &GlobalConfig::GuiHighlighting, 1,
       "Error in Command!\nusage: /highlighting [0,1]\n", 1},
      {COMMAND_GUI, "", &GlobalConfig::Gui, 0, "GUI usage is disabled.\n", 0},
      {COMMAND_GUI, "0", &GlobalConfig::Gui, 0, "GUI usage is already disabled!\n", 0},
      {COMMAND_GUI, "-4", &GlobalConfig::Gui, 0, "GUI usage is already disabled!\n", 0},
      {COMMAND_GUI, "x", &GlobalConfig::Gui, 0, "Error in Command!\nusage: /gui [0,1]\n", 0},
  };
  for (const SettingCase& c : cases) {
    for (int running : {0, 1}) {
      SetUp();
      GlobCfg.GameRunFlag = running;
      // Has to follow SetUp, which would overwrite the preset value with the default.
      GlobCfg.*c.field = c.before;
      EXPECT_EQ(Run(c.command, c.arguments), c.said)
          << CommandList[c.command].Name << " " << c.arguments;
      EXPECT_EQ(GlobCfg.*c.field, c.after) << CommandList[c.command].Name << " " << c.arguments;
      EXPECT_EQ(GlobCfg.GameRunFlag, running);
      // SetUp restores neither moveNr nor gameComputerColor, so a command that changed one of them
      // would make the following rows fail as well.
      EXPECT_EQ(moveNr, 0);
      EXPECT_EQ(gameComputerColor, BLACK);
    }
  }
}

TEST_F(Settings, LifestonesSaysWhatItCannotRead) {
  EXPECT_EQ(Run(COMMAND_LIFESTONES, "many"), UsageOf("lifestones", "number") + "number >= 1\n");
  EXPECT_EQ(GlobCfg.NumLifeStones, 3);
}

TEST_F(Settings, LevelFillsTheWeightsAndRestartsTheDepth) {
  const struct {
    const char* arguments;
    int level;
  } cases[] = {{"10", 10}, {"0x3e8", 1000}, {"-5", 0}, {"2147483647", 2147483647}};
  for (const auto& c : cases) {
    // The previous row left the depth at 0; without this line the check for 0 would pass even if
    // the command no longer reset it.
    searchDepth = 6;
    Run(COMMAND_LEVEL, c.arguments);
    WeightSet expected{};
    // The reference weights are computed from the level after limiting, so "-5" is compared with
    // the weights of level 0.
    SetLevel(c.level, expected);
    EXPECT_EQ(std::memcmp(&levelWeights, &expected, sizeof expected), 0) << c.arguments;
    EXPECT_EQ(GlobCfg.ComputerLevel, c.level);
    EXPECT_EQ(searchDepth, 0);
  }
  // A refused argument leaves weights and depth alone.
  const WeightSet before = levelWeights;
  searchDepth = 6;
  for (const char* refused : {"high", "99999999999"}) {
    Run(COMMAND_LEVEL, refused);
    EXPECT_EQ(std::memcmp(&levelWeights, &before, sizeof before), 0) << refused;
    EXPECT_EQ(searchDepth, 6) << refused;
  }
}

// The argument names the human's colour. ComputerColor is the setting and gameComputerColor the
// side in the current game. They start out different, so "w" has to turn the game from WHITE to
// BLACK, while "b" has to turn the setting from BLACK to WHITE. Random stores 2 in the setting.
TEST_F(Settings, ColorGivesTheComputerTheOtherSide) {
  const struct {
    const char* arguments;
    int computerColor;
    int gameComputerColor;
    const char* said;
  } cases[] = {
      {"w", BLACK, BLACK, "Your playing color was set to WHITE.\n"},
      {"White", BLACK, BLACK, "Your playing color was set to WHITE.\n"},
      {"b", WHITE, WHITE, "Your playing color was set to BLACK.\n"},
      {"Black", WHITE, WHITE, "Your playing color was set to BLACK.\n"},
      // Random: the current game keeps its sides.
      {"r", 2, WHITE, "Your playing color will be determined randomly in the next game.\n"},
      {"Random", 2, WHITE, "Your playing color will be determined randomly in the next game.\n"},
      {"x", BLACK, WHITE, "Error in Command!\nusage: /color [w,b,r]  (white, black or random)\n"},
      {"-", BLACK, WHITE, "Error in Command!\nusage: /color [w,b,r]  (white, black or random)\n"},
  };
  for (const auto& c : cases) {
    GlobCfg.ComputerColor = BLACK;
    gameComputerColor = WHITE;
    EXPECT_EQ(Run(COMMAND_COLOR, c.arguments), c.said) << c.arguments;
    EXPECT_EQ(GlobCfg.ComputerColor, c.computerColor) << c.arguments;
    EXPECT_EQ(gameComputerColor, c.gameComputerColor) << c.arguments;
  }
}

TEST_F(Settings, ColorReportsWhoPlaysWhat) {
  const struct {
    int players;
    int gameComputerColor;
    const char* said;
  } cases[] = {
      {0, WHITE, "The Computer is playing both colors.\n"},
      {1, WHITE, "You are playing the BLACK stones\n"},
      {1, BLACK, "You are playing the WHITE stones\n"},
      {2, BLACK, "You are playing both colors,\n"},
      {3, BLACK, "Error: Illegal Default case reached! (ExecuteCommand, case COLORS)\n"},
  };
  for (const auto& c : cases) {
    // Set directly, because /players limits its argument to 2 and the row with 3 must reach the
    // default branch.
    GlobCfg.NumHumanPlayers = c.players;
    gameComputerColor = c.gameComputerColor;
    EXPECT_EQ(Run(COMMAND_COLOR, ""), c.said) << c.players;
    EXPECT_EQ(gameComputerColor, c.gameComputerColor);
  }
}

// A display that listens on a free port of the loopback address.
class GuiSwitch : public Settings {
 protected:
  void SetUp() override {
    // The base comes first: it loads the defaults, which must not replace the port stored at the
    // end.
    Settings::SetUp();
    listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname then reads back the number that was
    // chosen.
    address.sin_port = 0;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The kernel completes connections into the backlog, so the program's connect can succeed
    // before accept is called, which a test with one thread depends on.
    ASSERT_EQ(listen(listener, 4), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    GlobCfg.GuiPort = ntohs(address.sin_port);
  }
  void TearDown() override {
    if (display >= 0) close(display);
    if (listener >= 0) close(listener);
  }
  // What the display received until the program closed the link.
  std::string Received() {
    std::string text;
    char buffer[64];
    // A read of 0 means that the other side closed the link, a negative one an error. Each wait is
    // limited to 5000 ms, so a link left open ends the loop with the text so far and does not hang
    // the test.
    for (;;) {
      pollfd waiting{display, POLLIN, 0};
      if (poll(&waiting, 1, 5000) != 1) break;
      const ssize_t n = read(display, buffer, sizeof buffer);
      if (n <= 0) break;
      text.append(buffer, static_cast<size_t>(n));
    }
    return text;
  }
  int listener = -1;
  int display = -1;
};

TEST_F(GuiSwitch, OpensOnceAndClosesWithQ) {
  EXPECT_EQ(Run(COMMAND_GUI, "1"),
            "trying to enable GUI...\nConnection to GUI successfully established!\n");
  EXPECT_EQ(GlobCfg.Gui, 1);
  pollfd waiting{listener, POLLIN, 0};
  ASSERT_EQ(poll(&waiting, 1, 5000), 1);
  display = accept(listener, nullptr, nullptr);
  ASSERT_GE(display, 0);

  EXPECT_EQ(Run(COMMAND_GUI, ""), "GUI usage is enabled.\n");
  EXPECT_EQ(Run(COMMAND_GUI, "0x5"), "GUI usage is already enabled!\n");
  // No second connection was made.
  waiting = pollfd{listener, POLLIN, 0};
  // accept already took the first connection off the queue, so a result of 0 after 100 ms means
  // that no other one is pending.
  EXPECT_EQ(poll(&waiting, 1, 100), 0);

  EXPECT_EQ(Run(COMMAND_GUI, "0"), "GUI usage was disabled!\n");
  EXPECT_EQ(GlobCfg.Gui, 0);
  // The exact comparison also shows that the report and the repeated switching on sent nothing
  // over the link.
  EXPECT_EQ(Received(), "Q\n");
}

TEST_F(GuiSwitch, StaysOffWithoutADisplay) {
  // GuiPort still holds the port of the closed listener, so connecting to it fails. Setting the
  // descriptor to -1 keeps TearDown from closing it twice.
  close(listener);
  listener = -1;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Run(COMMAND_GUI, "1"),
            "trying to enable GUI...\nConnection to GUI could not be established!\n"
            "GUI is disabled!\n");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Socket connection to gui failed!\n");
  EXPECT_EQ(GlobCfg.Gui, 0);
}
}  // namespace
