/*
 * Decides whether a move may be played in a position, stopping at the first rule it breaks. The
 * order matters: the source is proved on the board before its cell is read, and the direction is
 * proved in range before it indexes xF and yF, which InitData must have filled.
 */
#include "rules/validation.h"

#include "base/support.h"

namespace {
int Refuse(MoveFault& fault, MoveFaultCode code) {
  fault.Code = code;
  return 0;
}
}  // namespace

int MoveIsOk(const Position& p, const Move& m, int distance, MoveFault& fault) {
  fault = MoveFault{};
  if (p.ActivePlayer != WHITE && p.ActivePlayer != BLACK)
    ErrorExit("CheckMove: Active Player must be WHITE or BLACK !\n");
  if (!IsOnBoard(p, m.X, m.Y)) return Refuse(fault, MOVE_FAULT_SOURCE_OUT_OF_BOUNDS);
  const Cell& source = p.Board[m.X][m.Y];
  // A placement needs only an empty space; Type, Dir and distance are not looked at.
  if (p.SetupCount != 0) {
    if (source.Owner != EMPTY) return Refuse(fault, MOVE_FAULT_SOURCE_OCCUPIED);
    return 1;
  }
  if (source.Height == 0) return Refuse(fault, MOVE_FAULT_SOURCE_EMPTY);
  if (source.Owner != p.ActivePlayer) return Refuse(fault, MOVE_FAULT_SOURCE_NOT_OWNED);
  if (IsFree(p, m.X, m.Y) != 1) return Refuse(fault, MOVE_FAULT_SOURCE_NOT_FREE);
  // The distance read from the text must equal the height: a stack of 2 cannot go from A3 to D3.
  if (distance != source.Height) {
    fault.Distance = distance;
    fault.Height = source.Height;
    return Refuse(fault, MOVE_FAULT_WRONG_DISTANCE);
  }
  if (m.Dir < 0 || m.Dir > 5) return Refuse(fault, MOVE_FAULT_BAD_DIRECTION);
  const int tx = m.X + source.Height * xF[m.Dir];
  const int ty = m.Y + source.Height * yF[m.Dir];
  if (!IsOnBoard(p, tx, ty)) return Refuse(fault, MOVE_FAULT_TARGET_OUT_OF_BOUNDS);
  if (p.Board[tx][ty].Height == 0) return Refuse(fault, MOVE_FAULT_TARGET_EMPTY);
  return 1;
}
