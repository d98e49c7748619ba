#pragma once

// Shared by the tests of saved games and of the log import: temporary
// files, games built through the rules, and comparison of histories.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "rules/end_of_game.h"
#include "rules/game_history.h"
#include "rules/movegen.h"
#include "rules/notation.h"
#include "rules/start_position.h"
#include "rules/test_board.h"
#include "rules/validation.h"

namespace records_test {

// A directory of its own for each test, removed afterwards.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "records-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    dir_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

 private:
  std::filesystem::path dir_;
};

inline void WriteFile(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary);
  out << data;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline std::unique_ptr<GameHistory> NewHistory() { return std::make_unique<GameHistory>(); }

inline void SetBoard(int x, int y, int life) {
  GlobCfg.BoardXDim = x;
  GlobCfg.BoardYDim = y;
  GlobCfg.NumLifeStones = life;
}

// Plays half-moves in the square notation ("F3", "A1-B1", "pass") from
// PositionList[0], each checked by the rules.
inline void PlayEntries(GameHistory& h, const std::vector<const char*>& entries) {
  int n = 0;
  for (const char* entry : entries) {
    std::string text = entry;
    const Position& p = h.PositionList[n];
    Move m{SETUP_MOVE, 0, 0, 0};
    int distance = 0;
    if (p.SetupCount == 0 && GetNumMoves(p) == 0) {
      ASSERT_EQ(CheckPassMove(text), 0) << "entry " << n + 1 << ": " << entry;
      m.Type = PASS_MOVE;
      DoPassMove(p, h.PositionList[n + 1]);
    } else {
      const int setup = p.SetupCount != 0 ? 1 : 0;
      MoveFault fault;
      ASSERT_EQ(GetPlayerMove(p, text, setup, m, distance, fault), 0)
          << "entry " << n + 1 << ": " << entry << ": " << MoveFaultText(fault);
      ASSERT_EQ(MoveIsOk(p, m, setup ? 0 : distance, fault), 1)
          << "entry " << n + 1 << ": " << entry << ": " << MoveFaultText(fault);
      if (setup)
        DoSetupMove(p, m, h.PositionList[n + 1]);
      else
        DoMove(p, m, h.PositionList[n + 1]);
    }
    h.MoveList[n] = m;
    ++n;
  }
  h.MaxMoveNr = n;
}

// A whole game by fixed choices: the three life stones on F3, E3 and G3 of
// the standard board (the first empty spaces elsewhere), then the other
// empty spaces in scan order; in the movement phase move number n % count
// of the legal moves, and a pass when there is none.
inline void PlayFixedGame(GameHistory& h) {
  static Move moves[MAX_MOVES];
  int n = 0;
  while (IsEndPosition(h.PositionList[n]) == 0) {
    ASSERT_LT(n + 1, MAX_HISTORY);
    const Position& p = h.PositionList[n];
    Move m{SETUP_MOVE, 0, 0, 0};
    if (p.SetupCount != 0) {
      const int preferred[3][2] = {{5, 2}, {4, 2}, {6, 2}};
      bool found = false;
      for (const auto& xy : preferred) {
        if (!found && IsOnBoard(p, xy[0], xy[1]) && p.Board[xy[0]][xy[1]].Owner == EMPTY) {
          m.X = xy[0];
          m.Y = xy[1];
          found = true;
        }
      }
      for (int y = 0; y < p.YDim && !found; ++y)
        for (int x = 0; x < p.XDim && !found; ++x)
          if (IsOnBoard(p, x, y) && p.Board[x][y].Owner == EMPTY) {
            m.X = x;
            m.Y = y;
            found = true;
          }
      ASSERT_TRUE(found);
      DoSetupMove(p, m, h.PositionList[n + 1]);
    } else {
      const int count = GetPossibleMoves(p, moves);
      if (count == 0) {
        m.Type = PASS_MOVE;
        DoPassMove(p, h.PositionList[n + 1]);
      } else {
        m = moves[n % count];
        m.Type = NORMAL_MOVE;
        DoMove(p, m, h.PositionList[n + 1]);
      }
    }
    h.MoveList[n] = m;
    ++n;
  }
  h.MaxMoveNr = n;
}

// The game state of every entry: board, side to move and phase.
inline void ExpectSameGame(const GameHistory& expected, const GameHistory& actual) {
  ASSERT_EQ(actual.MaxMoveNr, expected.MaxMoveNr);
  for (int n = 0; n <= expected.MaxMoveNr; ++n) {
    const Position& e = expected.PositionList[n];
    const Position& a = actual.PositionList[n];
    EXPECT_EQ(std::memcmp(e.Board, a.Board, sizeof e.Board), 0) << "board of entry " << n;
    EXPECT_EQ(a.ActivePlayer, e.ActivePlayer) << "entry " << n;
    EXPECT_EQ(a.SetupCount, e.SetupCount) << "entry " << n;
  }
}

// Fills a history with a byte pattern no reader produces, to show that a
// failed read leaves it alone.
inline std::unique_ptr<GameHistory> SentinelHistory() {
  auto h = NewHistory();
  std::memset(h.get(), 0x5a, sizeof(GameHistory));
  return h;
}

inline bool IsSentinel(const GameHistory& h) {
  auto s = SentinelHistory();
  return std::memcmp(&h, s.get(), sizeof(GameHistory)) == 0;
}

}  // namespace records_test
