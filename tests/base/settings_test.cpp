/*
 * Checks that SetDefaultConfiguration sets the listed fields and leaves GuiSocket alone.
 */
#include "base/settings.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(Settings, DefaultsFillEveryFieldButTheDisplaySocket) {
  // Fills the fields with a pattern that matches none of the defaults below, so a field the
  // function forgets fails its expectation.
  std::memset(&GlobCfg, 0x7f, sizeof GlobCfg);
  // Set after the fill, so that 17 can be seen to survive the call.
  GlobCfg.GuiSocket = 17;
  SetDefaultConfiguration();
  EXPECT_EQ(GlobCfg.ComputerColor, 1);
  EXPECT_EQ(GlobCfg.NumHumanPlayers, 1);
  EXPECT_EQ(GlobCfg.ComputerLevel, 5000);
  EXPECT_EQ(GlobCfg.SetupMode, 0);
  EXPECT_EQ(GlobCfg.BoardXDim, 11);
  EXPECT_EQ(GlobCfg.BoardYDim, 5);
  EXPECT_EQ(GlobCfg.NumLifeStones, 3);
  EXPECT_EQ(GlobCfg.NumWhiteStones, -1);
  EXPECT_EQ(GlobCfg.SingleDispCharFlag, 0);
  EXPECT_EQ(GlobCfg.SingleDispChar, '*');
  EXPECT_STREQ(GlobCfg.ConfigFile, "tessaly.cfg");
  EXPECT_EQ(GlobCfg.RandomSeed, 0);
  EXPECT_EQ(GlobCfg.PrintStatusFlag, 1);
  EXPECT_EQ(GlobCfg.GameRunFlag, 1);
  EXPECT_EQ(GlobCfg.Special, 0);
  EXPECT_EQ(GlobCfg.Gui, 0);
  EXPECT_EQ(GlobCfg.GuiSocket, 17);
  EXPECT_EQ(GlobCfg.GuiPort, 9998);
  EXPECT_EQ(GlobCfg.GuiHighlighting, 1);
}

}  // namespace
