#pragma once

// The one process-wide settings record. Defaults come first, then the
// configuration file, then the command line; commands change some fields
// while the program runs.

// The board array is sized for the largest board the settings accept.
constexpr int MAX_X_DIM = 15;
constexpr int MAX_Y_DIM = 9;

// The shape of a board: its columns and rows, and the life stones a game
// on it begins with.
struct BoardShape {
  int XDim;
  int YDim;
  int LifeStones;
};

// The standard board of 49 spaces: the default, the board of a saved game
// without a dimension line, and the only board of the server's games.
constexpr BoardShape STANDARD_BOARD{11, 5, 3};

// The engines the computer player can think with: the classic search, the
// default, or the strong one.
constexpr int ENGINE_CLASSIC = 0;
constexpr int ENGINE_STRONG = 1;
// The strong engine's transposition table, in megabytes.
constexpr int DEFAULT_HASH_MB = 16;
constexpr int MIN_HASH_MB = 1;
constexpr int MAX_HASH_MB = 4096;

constexpr const char* PROGRAM_VERSION = "1.1";
constexpr const char* PROGRAM_DATE = "2003-10-31";

struct GlobalConfig {
  int ComputerColor;    // 0 WHITE, 1 BLACK, 2 random
  int NumHumanPlayers;  // 0, 1 or 2
  int ComputerLevel;
  int SetupMode;  // 0 normal setup, 1 random start position
  int BoardXDim;  // 1 to MAX_X_DIM; the board of new games, not read by the rules
  int BoardYDim;  // 1 to MAX_Y_DIM
  int NumLifeStones;
  int NumWhiteStones;  // negative: share the coloured stones evenly
  int SingleDispCharFlag;
  char SingleDispChar;
  char ConfigFile[200];
  int RandomSeed;  // 0: seed from the clock
  int PrintStatusFlag;
  int GameRunFlag;
  int Special;  // 1 and 2 choose the self-play modes
  int Gui;
  int GuiSocket;  // descriptor of the display link; no default
  int GuiPort;
  int GuiHighlighting;
  int Engine;      // ENGINE_CLASSIC or ENGINE_STRONG
  int MoveTimeMs;  // thinking time per move; 0: the level's count of positions rules
  int HashMb;      // size of the strong engine's table
};

extern GlobalConfig GlobCfg;

// Writes every default except GuiSocket, which keeps what it holds.
void SetDefaultConfiguration();

// The board of the settings, and a change of it: BoardXDim, BoardYDim and
// NumLifeStones together.
BoardShape CurrentBoardShape();
void UseBoardShape(const BoardShape& shape);
