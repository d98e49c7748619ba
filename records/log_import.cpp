#include "records/log_import.h"

#include <cstdlib>
#include <cstring>

#include "base/files.h"
#include "base/support.h"
#include "base/text.h"
#include "records/picture_cell.h"
#include "records/saved_game.h"
#include "records/scratch_history.h"
#include "rules/end_of_game.h"
#include "rules/movegen.h"
#include "rules/notation.h"
#include "rules/start_position.h"
#include "rules/validation.h"

namespace {
// A record with more entries than the longest game is refused.
const char* const TOO_MANY_ENTRIES = "Error: Import file holds more moves than a game can have!\n";
// The server plays on the standard board only: 11 columns, 5 rows, the two
// corners of two spaces each cut off.
constexpr int LOG_COLUMNS = 11;
constexpr int LOG_ROWS = 5;
constexpr int LOG_CORNER = 2;
constexpr char LOG_TOP_ROW = '0' + LOG_ROWS;
// The lines after the last placement that the server writes before the
// moves; their content does not matter.
constexpr int LOG_LINES_AFTER_SETUP = 5;

// The log's squares: row digit, then column letter. Any other character
// gives a coordinate off the board, which the rules refuse.
int LogX(char column) { return column - 'A'; }
int LogY(char row) { return LOG_TOP_ROW - row; }

// Rebuilds the logged game in work; 0 when it was read up to its end.
int ReplayLog(std::FILE* file, GameHistory& work) {
  std::string line;
  auto takeLine = [&]() {
    const int got = GetNextGoodLine(file, line);
    if (got == 1) std::printf("Error: Unexpected end of import file!\n");
    return got == 0;
  };

  if (!takeLine()) return 1;
  GenerateEmptyStartPosition(work.PositionList[0]);
  int n = 0;

  if (line.compare(0, 2, "3:") == 0) {
    // Step 1. One placement per line: character 3 the row, 4 the column.
    while (work.PositionList[n].SetupCount != 0) {
      if (n > 0 && !takeLine()) return 1;
      if (line.size() <= 3) {
        std::printf("Error in Import file: line too short! (move %i)\n", n + 1);
        return 1;
      }
      if (!ScratchHasRoom(n, TOO_MANY_ENTRIES)) return 1;
      const Move placement{SETUP_MOVE, LogX(line[3]), LogY(line[2]), 0};
      if (MoveIsOk(work.PositionList[n], placement, 0) != 1) {
        std::printf("Error in Import file: (setup move number %i is not correct!\n", n + 1);
        return 1;
      }
      DoSetupMove(work.PositionList[n], placement, work.PositionList[n + 1]);
      work.MoveList[n] = placement;
      ++n;
    }
    for (int k = 0; k < LOG_LINES_AFTER_SETUP; ++k)
      if (!takeLine()) return 1;
  } else {
    // Step 1. The start of the movement phase, one row per line, the
    // symbols with or without blanks between them.
    Position& start = work.PositionList[0];
    for (int y = 0; y < LOG_ROWS; ++y) {
      if (y > 0 && !takeLine()) return 1;
      for (int x = Max(0, LOG_CORNER - y); x < Min(LOG_COLUMNS, LOG_COLUMNS + LOG_CORNER - y);
           ++x) {
        if (!ReadPictureCell(line, "0123", start.Board[x][y])) {
          std::printf("Illegal char in import file!\n");
          return 1;
        }
      }
    }
    start.ActivePlayer = WHITE;
    start.Value = 0.0;
    start.ExactFlag = 0;
    start.EndFlag = 0;
    start.SetupCount = 0;
  }

  // Step 2. One stack move per line, source in characters 1 and 2, target
  // in 4 and 5; the side that cannot move passes without a line.
  for (;;) {
    const Position& current = work.PositionList[n];
    if (IsEndPosition(current) != 0) {
      work.MaxMoveNr = n;
      return 0;
    }
    if (!ScratchHasRoom(n, TOO_MANY_ENTRIES)) return 1;
    if (GetNumMoves(current) == 0) {
      Position& next = work.PositionList[n + 1];
      DoPassMove(current, next);
      // An imported pass keeps the value's sign: the log carries no values,
      // and a replayed game gives the same positions as it always has.
      next.Value = current.Value;
      work.MoveList[n] = Move{PASS_MOVE, 0, 0, 0};
      ++n;
      continue;
    }
    if (!takeLine()) return 1;
    if (line.size() <= 4) {
      std::printf("Error in Import file: line too short! (move %i)\n", n + 1);
      return 1;
    }
    const int x1 = LogX(line[1]);
    const int y1 = LogY(line[0]);
    int distance = 0;
    const int dir = DirectionBetween(x1, y1, LogX(line[4]), LogY(line[3]), distance);
    if (dir < 0) {
      std::printf("Illegal move in import file (move %i)!\n", n + 1);
      return 1;
    }
    const Move move{NORMAL_MOVE, x1, y1, dir};
    if (MoveIsOk(current, move, distance) != 1) {
      std::printf("Error in Import file: (move number %i is not correct!)\n", n + 1);
      return 1;
    }
    DoMove(current, move, work.PositionList[n + 1]);
    work.MoveList[n] = move;
    ++n;
  }
}
}  // namespace

int ImportGameFromFile(std::FILE* file, GameHistory& history) {
  if (ReplayLog(file, ScratchHistory) != 0) return 1;
  CommitScratchHistory(history);
  return 0;
}

int ImportGame(const std::string& path, GameHistory& history) {
  std::FILE* file = nullptr;
  if (FileOpenToRead(path, file) != 0) {
    std::printf("Error: Import file \"%s\" could not be opened!\n", path.c_str());
    return 1;
  }
  // A directory reads as an empty log; the end-of-file message follows.
  if (FileIsDirectory(file) != 0) {
    std::fflush(stdout);
    std::fprintf(stderr, "Error: Import file \"%s\" is a directory!\n", path.c_str());
  }
  const int result = ImportGameFromFile(file, history);
  FileClose(file);
  return result;
}
