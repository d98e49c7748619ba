#pragma once

// The rules written out plainly, coordinate by coordinate, without the board
// tables, the flat cell indices or the visit marks of the real code: the
// references the fast paths must agree with. Also random positions on many
// board shapes to compare them on.

#include <cstring>
#include <random>
#include <vector>

#include "base/settings.h"
#include "rules/position.h"
#include "rules/start_position.h"

namespace plain {

struct BoardSize {
  int XDim, YDim;
};

// The default board, an even row count, the largest board, the smallest
// one, single rows and columns, narrow boards whose cut corners meet, and
// small odd shapes.
constexpr BoardSize SIZES[] = {{11, 5}, {11, 6}, {15, 9}, {1, 1},  {7, 1}, {15, 1}, {1, 7},
                               {1, 9},  {2, 9},  {3, 9},  {15, 2}, {9, 7}, {5, 3},  {4, 4}};
constexpr int NUM_SIZES = sizeof SIZES / sizeof SIZES[0];

inline void UseSize(const BoardSize& s) {
  GlobCfg.BoardXDim = s.XDim;
  GlobCfg.BoardYDim = s.YDim;
}

inline bool InRect(const Position& p, int x, int y) {
  return x >= 0 && x < p.XDim && y >= 0 && y < p.YDim;
}

// Depth-first from (x, y), marking visited cells of its own copy with
// Height 0; stops at the first life stone.
inline int LifeWalk(Position& p, int x, int y) {
  if (p.Board[x][y].LifeFlag == 1) return 1;
  p.Board[x][y].Height = 0;
  int result = 0;
  for (int d = 0; d < 6 && result == 0; ++d) {
    const int nx = x + xF[d];
    const int ny = y + yF[d];
    if (!InRect(p, nx, ny) || p.Board[nx][ny].Height == 0) continue;
    result = plain::LifeWalk(p, nx, ny);
  }
  return result;
}

inline int TestOfLife(const Position& p, int x, int y) {
  Position copy = p;
  return plain::LifeWalk(copy, x, y);
}

inline void KillDeathGroup(Position& p, int x, int y) {
  p.Board[x][y].Owner = EMPTY;
  p.Board[x][y].Height = 0;
  for (int d = 0; d < 6; ++d) {
    const int nx = x + xF[d];
    const int ny = y + yF[d];
    if (!InRect(p, nx, ny) || p.Board[nx][ny].Owner == EMPTY) continue;
    plain::KillDeathGroup(p, nx, ny);
  }
}

inline int CheckDirectConnection(const Position& p, const Move& m, int distance) {
  for (int i = 1; i < distance; ++i)
    if (p.Board[m.X + i * xF[m.Dir]][m.Y + i * yF[m.Dir]].Owner == EMPTY) return 0;
  return 1;
}

// The stack moves of the side to move: rows, columns, directions.
inline std::vector<Move> PossibleMoves(const Position& p) {
  std::vector<Move> moves;
  for (int y = 0; y < p.YDim; ++y)
    for (int x = 0; x < p.XDim; ++x) {
      const Cell& c = p.Board[x][y];
      if (c.Owner != p.ActivePlayer || IsFree(p, x, y) == 0) continue;
      for (int d = 0; d < 6; ++d)
        if (IsOccupied(p, x + c.Height * xF[d], y + c.Height * yF[d]) == 1)
          moves.push_back(Move{NORMAL_MOVE, x, y, d});
    }
  return moves;
}

inline void DoMove(const Position& prev, const Move& m, Position& next) {
  const Cell source = prev.Board[m.X][m.Y];
  const int h = source.Height;
  const int tx = m.X + h * xF[m.Dir];
  const int ty = m.Y + h * yF[m.Dir];
  next = prev;
  next.ActivePlayer = 1 - prev.ActivePlayer;
  next.Value = -prev.Value;
  Cell& target = next.Board[tx][ty];
  target.Height += h;
  target.LifeFlag |= source.LifeFlag;
  target.Owner = source.Owner;
  next.Board[m.X][m.Y] = Cell{0, 0, EMPTY};

  // One candidate per run of occupied neighbours, at the run's first space.
  int occupied[7];
  for (int k = 0; k < 7; ++k) occupied[k] = IsOccupied(next, m.X + xF[k], m.Y + yF[k]);
  int cx[3], cy[3];
  int n = 0;
  for (int k = 1; k < 7; ++k)
    if (occupied[k - 1] == 0 && occupied[k] == 1) {
      cx[n] = m.X + xF[k];
      cy[n] = m.Y + yF[k];
      ++n;
    }

  if (source.LifeFlag == 1) {
    if (n <= 1 && plain::CheckDirectConnection(next, m, h) == 1) return;
    for (int i = 0; i < n; ++i)
      if (plain::TestOfLife(next, cx[i], cy[i]) == 0) plain::KillDeathGroup(next, cx[i], cy[i]);
    return;
  }
  if (n <= 1) return;
  int order[3] = {0, 1, 2};
  for (int i = 1; i < n; ++i) {
    order[i] = i;
    if (CenterDistance(cx[i], cy[i], prev.XDim, prev.YDim) >
        CenterDistance(cx[order[0]], cy[order[0]], prev.XDim, prev.YDim)) {
      order[i] = order[0];
      order[0] = i;
    }
  }
  int dead = 0;
  for (int k = 0; k < n; ++k) {
    if (n - dead <= 1) return;
    const int c = order[k];
    if (plain::TestOfLife(next, cx[c], cy[c]) == 0) {
      ++dead;
      plain::KillDeathGroup(next, cx[c], cy[c]);
    }
  }
}

// Every cell of the array and every field, padding aside.
inline bool SamePosition(const Position& a, const Position& b) {
  return std::memcmp(a.Board, b.Board, sizeof a.Board) == 0 && a.ActivePlayer == b.ActivePlayer &&
         a.Value == b.Value && a.ExactFlag == b.ExactFlag && a.EndFlag == b.EndFlag &&
         a.SetupCount == b.SetupCount && a.XDim == b.XDim && a.YDim == b.YDim;
}

// Cells outside the board's dimensions hold this, so that a rule that
// reads or writes them shows up.
constexpr Cell OUTSIDE = Cell{7, 1, BLACK};

inline void FillOutside(Position& p) {
  for (int x = 0; x < MAX_X_DIM; ++x)
    for (int y = 0; y < MAX_Y_DIM; ++y)
      if (!InRect(p, x, y)) p.Board[x][y] = OUTSIDE;
}

// Stacks scattered over the board: empty with the given chance, else White
// or Black (some with a life stone) or life stones; mostly low, some higher
// than any line of the board is long.
inline Position ScatteredPosition(std::mt19937& rng, int emptyPercent) {
  Position p;
  GenerateEmptyStartPosition(p, CurrentBoardShape());
  p.SetupCount = 0;
  p.ActivePlayer = static_cast<int>(rng() % 2);
  std::uniform_int_distribution<int> percent(0, 99);
  for (int y = 0; y < p.YDim; ++y)
    for (int x = 0; x < p.XDim; ++x) {
      if (IsOnBoard(p, x, y) == 0 || percent(rng) < emptyPercent) continue;
      const int kind = percent(rng);
      const int owner = kind < 40 ? WHITE : kind < 80 ? BLACK : LIFE;
      const int tall = percent(rng);
      const int height = tall < 70   ? 1
                         : tall < 90 ? 2 + static_cast<int>(rng() % 3)
                                     : 5 + static_cast<int>(rng() % 26);
      const int life = owner == LIFE || percent(rng) < 15 ? 1 : 0;
      p.Board[x][y] = Cell{height, life, owner};
    }
  FillOutside(p);
  return p;
}

// A random start followed by up to maxMoves random half-moves made with the
// plain rules, passing when the side to move is blocked: positions such as
// a game reaches, every stack connected to a life stone.
inline Position PlayedPosition(std::mt19937& rng, int maxMoves) {
  Position p;
  GenerateRandomStartPosition(p, CurrentBoardShape());
  FillOutside(p);
  const int moves = static_cast<int>(rng() % (maxMoves + 1));
  for (int k = 0; k < moves; ++k) {
    std::vector<Move> list = plain::PossibleMoves(p);
    if (list.empty()) {
      p.ActivePlayer = 1 - p.ActivePlayer;
      list = plain::PossibleMoves(p);
      if (list.empty()) break;
    }
    Position next;
    plain::DoMove(p, list[rng() % list.size()], next);
    p = next;
  }
  return p;
}

}  // namespace plain
