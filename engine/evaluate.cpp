#include "engine/evaluate.h"

#include "base/support.h"

int EvalCount = 0;

int EvaluatePosition(Position& p, const WeightSet& w) {
  const int xDim = GlobCfg.BoardXDim;
  const int yDim = GlobCfg.BoardYDim;

  // Step 1. Every counter is White's count minus Black's. The first index
  // is the stack's IsFree result, the second its LifeFlag.
  int T[2][2] = {{0, 0}, {0, 0}};
  int M[2][2] = {{0, 0}, {0, 0}};
  int S[2][2] = {{0, 0}, {0, 0}};
  int ML[2] = {0, 0};
  int ME[2] = {0, 0};
  int endFlag = 1;

  // Step 2. Count the stacks, their stones and their landing directions.
  // Enclosed stacks cannot move, but their directions count all the same;
  // only a free stack can show that the game goes on. The counts of one
  // stack are gathered in registers and added once.
  int stepX[6], stepY[6];
  for (int d = 0; d < 6; ++d) {
    stepX[d] = xF[d];
    stepY[d] = yF[d];
  }
  for (int y = 0; y < yDim; ++y) {
    for (int x = 0; x < xDim; ++x) {
      const Cell& cell = p.Board[x][y];
      if (cell.Owner != WHITE && cell.Owner != BLACK) continue;
      const int s = cell.Owner == WHITE ? 1 : -1;
      const int h = cell.Height;
      const int f = IsFree(p, x, y);
      const int l = cell.LifeFlag;
      const int enemy = 1 - cell.Owner;
      int landings = 0, onLife = 0, onEnemy = 0;
      for (int d = 0; d < 6; ++d) {
        const int tx = x + h * stepX[d];
        const int ty = y + h * stepY[d];
        // Off-board cells inside the array are empty, so the rectangle
        // test and the height suffice.
        if (static_cast<unsigned>(tx) >= static_cast<unsigned>(xDim) ||
            static_cast<unsigned>(ty) >= static_cast<unsigned>(yDim))
          continue;
        const Cell& target = p.Board[tx][ty];
        if (target.Height == 0) continue;
        ++landings;
        onLife += target.LifeFlag == 1 ? 1 : 0;
        onEnemy += target.Owner == enemy ? 1 : 0;
      }
      if (f == 1 && landings > 0) endFlag = 0;
      T[f][l] += s;
      S[f][l] += s * h;
      M[f][l] += s * landings;
      ML[f] += s * onLife;
      ME[f] += s * onEnemy;
    }
  }

  // Step 3. One draw on every call, used or not.
  const double r = RandomReal();

  // Step 4. The sum, in a fixed order so that every build rounds alike.
  double value = 0.0;
  if (endFlag == 0) {
    for (int f = 0; f < 2; ++f) {
      for (int l = 0; l < 2; ++l) {
        value += static_cast<double>(T[f][l]) * w.Towers[f][l];
        value += static_cast<double>(M[f][l]) * w.Moves[f][l];
        value += static_cast<double>(S[f][l]) * w.Score[f][l];
      }
      value += static_cast<double>(ML[f]) * w.MovesToLife[f];
      value += static_cast<double>(ME[f]) * w.MovesToEnemy[f];
    }
    value += w.Random * r;
  } else {
    for (int f = 0; f < 2; ++f)
      for (int l = 0; l < 2; ++l) value += static_cast<double>(1000 * S[f][l]);
  }

  // Step 5. Seen from the side to move.
  if (p.ActivePlayer == BLACK) value = -value;
  p.Value = value;
  p.EndFlag = endFlag;

  // Step 6. Wraps instead of overflowing in the endless tuning mode, which
  // never resets the count.
  EvalCount = static_cast<int>(static_cast<unsigned>(EvalCount) + 1u);
  return endFlag;
}
