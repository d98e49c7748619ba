/*
 * Holds the settings record and fills in its defaults, the board's three numbers passing through
 * the same BoardShape setter that later changes can use.
 */
#include "base/settings.h"

#include <cstring>

// Zeroed at program start, so GuiSocket, which the defaults skip, reads 0 until something assigns
// it.
GlobalConfig GlobCfg{};

void SetDefaultConfiguration() {
  GlobCfg.ComputerColor = 1;
  GlobCfg.NumHumanPlayers = 1;
  GlobCfg.ComputerLevel = 5000;
  GlobCfg.SetupMode = 0;
  UseBoardShape(STANDARD_BOARD);
  GlobCfg.NumWhiteStones = -1;
  GlobCfg.SingleDispCharFlag = 0;
  GlobCfg.SingleDispChar = '*';
  std::strcpy(GlobCfg.ConfigFile, "tessaly.cfg");
  GlobCfg.RandomSeed = 0;
  GlobCfg.PrintStatusFlag = 1;
  GlobCfg.GameRunFlag = 1;
  GlobCfg.Special = 0;
  GlobCfg.Gui = 0;
  GlobCfg.GuiPort = 9998;
  GlobCfg.GuiHighlighting = 1;
  GlobCfg.Engine = ENGINE_CLASSIC;
  GlobCfg.MoveTimeMs = 0;
  GlobCfg.HashMb = DEFAULT_HASH_MB;
}

BoardShape CurrentBoardShape() {
  return BoardShape{GlobCfg.BoardXDim, GlobCfg.BoardYDim, GlobCfg.NumLifeStones};
}

void UseBoardShape(const BoardShape& shape) {
  GlobCfg.BoardXDim = shape.XDim;
  GlobCfg.BoardYDim = shape.YDim;
  GlobCfg.NumLifeStones = shape.LifeStones;
}
