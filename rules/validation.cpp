#include "rules/validation.h"

#include <cstdio>

#include "base/support.h"

int MoveIsOk(const Position& p, const Move& m, int distance) {
  if (p.ActivePlayer != WHITE && p.ActivePlayer != BLACK)
    ErrorExit("CheckMove: Active Player must be WHITE or BLACK !\n");
  if (!IsOnBoard(p, m.X, m.Y)) {
    std::printf("Error: Move source is out of bounds !\n");
    return 0;
  }
  const Cell& source = p.Board[m.X][m.Y];
  if (p.SetupCount != 0) {
    if (source.Owner != EMPTY) {
      std::printf("Error: Move source is already occupied!\n");
      return 0;
    }
    return 1;
  }
  if (source.Height == 0) {
    std::printf("Error: Move source is an empty space !\n");
    return 0;
  }
  if (source.Owner != p.ActivePlayer) {
    std::printf("Error: Move source is not owned by active player !\n");
    return 0;
  }
  if (IsFree(p, m.X, m.Y) != 1) {
    std::printf("Error: Move source is not free !\n");
    return 0;
  }
  if (distance != source.Height) {
    std::printf("Error: Move distance is %i, but must be %i !\n", distance, source.Height);
    return 0;
  }
  if (m.Dir < 0 || m.Dir > 5) {
    std::printf("Error: Move direction has an illegal value!\n");
    return 0;
  }
  const int tx = m.X + source.Height * xF[m.Dir];
  const int ty = m.Y + source.Height * yF[m.Dir];
  if (!IsOnBoard(p, tx, ty)) {
    std::printf("Error: Move target is out of bounds !\n");
    return 0;
  }
  if (p.Board[tx][ty].Height == 0) {
    std::printf("Error: Move target is an empty space !\n");
    return 0;
  }
  return 1;
}
