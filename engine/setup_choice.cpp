#include "engine/setup_choice.h"

#include <cmath>
#include <cstdio>

#include "base/support.h"
#include "engine/progress.h"
#include "engine/search.h"

namespace {
// The row offset that places the two slanted edges of the board.
inline int SlantOffset(int yDim) { return (yDim - 1) / 2; }

inline int Abs(int a) { return a < 0 ? -a : a; }

// The weight a neighbour n has in the raw flank value of a space with
// border distance b.
inline double NeighbourWeight(int nb, int b, const WeightSet& w) {
  if (nb == b) return 1.0;
  return nb > b ? w.FlankFactor : 1.0 / w.FlankFactor;
}
}  // namespace

int GetBorderDistance(int x, int y, int xDim, int yDim) {
  const int c = SlantOffset(yDim);
  int d = Min(x, xDim - 1 - x);
  d = Min(d, Min(y, yDim - 1 - y));
  d = Min(d, x + y - c);
  return Min(d, xDim + yDim - 2 - c - x - y);
}

int GetBoardDistance(int x1, int y1, int x2, int y2) {
  const int dx = x1 - x2;
  const int dy = y1 - y2;
  return Max(Max(Abs(dx), Abs(dy)), Abs(dx + dy));
}

double GetFlankValue(double r) { return 1.0 - std::pow(2.0, -r); }

double GetRawFlankValue(const Position& p, int x, int y, int colour, const WeightSet& w) {
  const int b = GetBorderDistance(x, y, p.XDim, p.YDim);
  double sum = 0.0;
  for (int d = 0; d < 6; ++d) {
    const int nx = x + xF[d];
    const int ny = y + yF[d];
    if (IsOnBoard(p, nx, ny) == 0) continue;
    const double weight = NeighbourWeight(GetBorderDistance(nx, ny, p.XDim, p.YDim), b, w);
    switch (p.Board[nx][ny].Owner) {
      case WHITE:
      case BLACK:
        if (p.Board[nx][ny].Owner != colour) sum += weight;
        break;
      case LIFE:
      case EMPTY:
        sum += 0.5 * weight;
        break;
      default:
        PrintDiagnostic("x y %i %i\n", nx, ny);
        ErrorExit("GetRawFlankValue: Error: Illegal default case reached! (bug in program)\n");
    }
  }
  return sum;
}

double GetBestSetupMove(const Position& p, const WeightSet& w, Move& m) {
  const int xDim = p.XDim;
  const int yDim = p.YDim;
  const int c = SlantOffset(yDim);

  // Step 1. The life stones on the board, in scan order.
  int lifeX[MAX_SPACES], lifeY[MAX_SPACES];
  int numLife = 0;
  for (int y = 0; y < yDim; ++y)
    for (int x = 0; x < xDim; ++x)
      if (IsOnBoard(p, x, y) && p.Board[x][y].LifeFlag == 1 && numLife < MAX_SPACES) {
        lifeX[numLife] = x;
        lifeY[numLife] = y;
        ++numLife;
      }

  // Step 2. Score every empty space; a new best must be strictly better.
  double best = LOW_INIT_VALUE;
  for (int y = 0; y < yDim; ++y) {
    for (int x = 0; x < xDim; ++x) {
      if (IsOnBoard(p, x, y) == 0 || p.Board[x][y].Owner != EMPTY) continue;
      double v = 0.0;
      if (p.SetupCount > 1) {
        // A life stone: spread the life stones apart and keep them off
        // the edge.
        for (int i = 0; i < numLife; ++i) {
          const int dist = GetBoardDistance(x, y, lifeX[i], lifeY[i]);
          if (dist == 0) ErrorExit("GetBestSetupMove: Error: Dist=0 should be impossible\n");
          v += -w.LifeSetupSpread * (1.0 / static_cast<double>(dist * dist));
        }
        v += static_cast<double>(GetBorderDistance(x, y, xDim, yDim)) * w.LifeSetupBorder;
        v += RandomReal() * w.LifeSetupRandom;
      } else {
        // Step 2a. An own stone: near the life stones, a third as much for
        // each further step.
        for (int i = 0; i < numLife; ++i) {
          const int dist = GetBoardDistance(x, y, lifeX[i], lifeY[i]);
          if (dist == 0) ErrorExit("GetBestSetupMove: Error: Dist=0 should be impossible\n");
          v += (1.0 / std::pow(3.0, static_cast<double>(dist - 1))) * w.StoneSetupLife;
        }
        const int b = GetBorderDistance(x, y, xDim, yDim);

        // Step 2b. For the side to move, then the other side: the flank
        // value a stone of that colour would have here, less the change it
        // would cause in the flank values of the neighbouring stacks.
        for (int side = 0; side < 2; ++side) {
          const int k = side == 0 ? p.ActivePlayer : 1 - p.ActivePlayer;
          v += GetFlankValue(GetRawFlankValue(p, x, y, k, w)) * w.StoneSetupFlank;
          for (int d = 0; d < 6; ++d) {
            const int nx = x + xF[d];
            const int ny = y + yF[d];
            if (IsOnBoard(p, nx, ny) == 0) continue;
            const int owner = p.Board[nx][ny].Owner;
            if (owner != WHITE && owner != BLACK) continue;
            // The weight this space has in the neighbour's flank value.
            const double weight = NeighbourWeight(b, GetBorderDistance(nx, ny, xDim, yDim), w);
            const double sigma = owner == k ? -1.0 : 1.0;
            const double r = GetRawFlankValue(p, nx, ny, owner, w);
            const double with = GetFlankValue(sigma * 0.5 * weight + r);
            const double without = GetFlankValue(r);
            v -= sigma * w.StoneSetupFlank * (with - without);
          }
        }

        // Step 2c. The outer edge, border distance 0.
        if (y == 0 || y == yDim - 1 || x == 0 || x == xDim - 1 || x + y <= c ||
            xDim + yDim - 2 - x - y <= c)
          v += w.StoneSetupEdge;
        v += RandomReal() * w.StoneSetupRandom;
      }
      if (v > best) {
        best = v;
        m.X = x;
        m.Y = y;
      }
    }
  }
  return best;
}
