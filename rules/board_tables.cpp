/*
 * Builds the lookup tables of a board shape and publishes them through one atomic pointer per
 * shape. BoardTablesFor reads a filled slot without locking; an empty slot, or dimensions outside
 * the array, lead to the mutex here. The build order matters: the ring bit sets are derived from
 * the rays and from SpaceIndex, which in turn comes from the list of spaces.
 */
#include "rules/board_tables.h"

#include <cstring>
#include <mutex>

#include "base/support.h"
#include "rules/position.h"

std::atomic<const BoardTables*> BuiltBoardTables[NUM_SHAPE_SLOTS];

namespace {
// Guards the building of a slot; readers of a built slot never take it.
std::mutex BuildMutex;
}  // namespace

const BoardTables& BuildBoardTablesOnce(int xDim, int yDim) {
  // Clipping comes before the slot is chosen, so an xDim of -3 shares the slot of 0 and the index
  // stays inside the array.
  const int x = Max(0, Min(xDim, MAX_X_DIM));
  const int y = Max(0, Min(yDim, MAX_Y_DIM));
  std::atomic<const BoardTables*>& slot = BuiltBoardTables[ShapeSlot(x, y)];
  std::lock_guard<std::mutex> lock(BuildMutex);
  // Looked up again under the lock: a thread that waited here while another built the shape must
  // take that result, as earlier callers may hold references to it.
  const BoardTables* built = slot.load(std::memory_order_acquire);
  if (built == nullptr) {
    // Kept for the whole run, as every position of that shape may use it.
    BoardTables* t = new BoardTables;
    BuildBoardTables(*t, x, y);
    // The release store comes after the build and pairs with the acquire loads, so a reader that
    // sees the pointer also sees complete tables.
    slot.store(t, std::memory_order_release);
    built = t;
  }
  return *built;
}

void BuildBoardTables(BoardTables& t, int xDimWanted, int yDimWanted) {
  const int xDim = Max(0, Min(xDimWanted, MAX_X_DIM));
  const int yDim = Max(0, Min(yDimWanted, MAX_Y_DIM));
  t.XDim = xDim;
  t.YDim = yDim;
  auto inRect = [xDim, yDim](int x, int y) { return x >= 0 && x < xDim && y >= 0 && y < yDim; };
  auto isSpace = [&inRect, xDim, yDim](int x, int y) {
    return inRect(x, y) && IsOnBoard(x, y, xDim, yDim) == 1;
  };

  t.NumSpaces = 0;
  for (int y = 0; y < yDim; ++y)
    for (int x = 0; x < xDim; ++x)
      if (isSpace(x, y)) t.Spaces[t.NumSpaces++] = static_cast<uint8_t>(FlatIndex(x, y));

  t.NumColumns = xDim;
  for (int x = 0; x < xDim; ++x) {
    int begin = 0;
    while (begin < yDim && !isSpace(x, begin)) ++begin;
    // In a column without spaces begin has run to yDim, so end equals it and the range is empty.
    int end = begin;
    while (end < yDim && isSpace(x, end)) ++end;
    t.SpaceRowBegin[x] = static_cast<uint8_t>(begin);
    t.SpaceRowEnd[x] = static_cast<uint8_t>(end);
  }

  for (int x = 0; x < MAX_X_DIM; ++x) {
    for (int y = 0; y < MAX_Y_DIM; ++y) {
      const int i = FlatIndex(x, y);
      t.CellX[i] = static_cast<uint8_t>(x);
      t.CellY[i] = static_cast<uint8_t>(y);
      t.BorderFlag[i] = (y == 0 || y == yDim - 1 || x == 0 || x == xDim - 1) ? 1 : 0;
      t.CenterDist[i] = static_cast<uint16_t>(CenterDistance(x, y, xDim, yDim));
      t.NeighbourMask[i] = 0;
      for (int k = 0; k < 7; ++k)
        if (inRect(x + DIR_X[k], y + DIR_Y[k])) t.NeighbourMask[i] |= static_cast<uint8_t>(1 << k);
      for (int k = 0; k < 8; ++k)
        t.NeighbourOrSelf[i][k] = static_cast<uint8_t>(
            k < 7 && (t.NeighbourMask[i] >> k & 1) != 0 ? i + FLAT_OFFSET[k] : i);
      for (int h = 0; h < LANDING_ROWS; ++h) {
        for (int d = 0; d < 6; ++d) {
          const int tx = x + h * DIR_X[d];
          const int ty = y + h * DIR_Y[d];
          // Row 0 maps a space to itself; the last row is OFF_BOARD in every direction, whatever
          // the cell.
          const int land = h < LANDING_ROWS - 1 && isSpace(tx, ty) ? FlatIndex(tx, ty) : OFF_BOARD;
          t.Landing[i][h][d] = static_cast<uint8_t>(land);
        }
      }
    }
  }

  // The board is convex, so a line of spaces from a space ends at the
  // first step off it.
  int entries = 0;
  for (int i = 0; i < MAX_CELLS; ++i) {
    t.RayBegin[i] = static_cast<uint16_t>(entries);
    const int x = i / MAX_Y_DIM;
    const int y = i % MAX_Y_DIM;
    const int space = isSpace(x, y) ? 1 : 0;
    t.RayEnd[i][0] = static_cast<uint16_t>(entries);
    for (int h = 1; h <= MAX_STEP; ++h) {
      for (int d = 0; d < 6 && space == 1; ++d) {
        // Other directions may still have spaces at this height, so the loop goes on.
        if (!isSpace(x + h * DIR_X[d], y + h * DIR_Y[d])) continue;
        t.Ray[entries][0] = static_cast<uint8_t>(FlatIndex(x + h * DIR_X[d], y + h * DIR_Y[d]));
        t.Ray[entries][1] = static_cast<uint8_t>(h);
        ++entries;
      }
      // Written for cells that are not spaces too, where each end equals the begin and the range
      // is empty.
      t.RayEnd[i][h] = static_cast<uint16_t>(entries);
    }
  }
  // The closing entry lets the last cell find its end through RayBegin[i + 1] like the others.
  t.RayBegin[MAX_CELLS] = static_cast<uint16_t>(entries);

  std::memset(t.SpaceIndex, SPACE_INDEX_NONE, sizeof t.SpaceIndex);
  for (int k = 0; k < t.NumSpaces; ++k) t.SpaceIndex[t.Spaces[k]] = static_cast<uint8_t>(k);
  std::memset(t.RingBits, 0, sizeof t.RingBits);
  std::memset(t.RingTop, 0, sizeof t.RingTop);
  for (int i = 0; i < MAX_CELLS; ++i)
    for (int e = t.RayBegin[i]; e < t.RayBegin[i + 1]; ++e) {
      const int k = t.SpaceIndex[t.Ray[e][0]];
      const int h = t.Ray[e][1];
      // Space 70, for example, is bit 6 of word 1.
      t.RingBits[i][h][k >> 6] |= uint64_t{1} << (k & 63);
      if (h > t.RingTop[i]) t.RingTop[i] = static_cast<uint8_t>(h);
    }
}
