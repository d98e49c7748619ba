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
// The server plays on the standard board only.
constexpr BoardShape LOG_BOARD = STANDARD_BOARD;
constexpr char LOG_TOP_ROW = '0' + LOG_BOARD.YDim;
// The lines after the last placement that the server writes before the
// moves; their content does not matter.
constexpr int LOG_LINES_AFTER_SETUP = 5;

// The log's squares: row digit, then column letter. Any other character
// gives a coordinate off the board, which the rules refuse.
int LogX(char column) { return column - 'A'; }
int LogY(char row) { return LOG_TOP_ROW - row; }

// A server log being read: the file and its current line.
struct LogReader {
  std::FILE* File;
  std::string Line;

  bool TakeLine() {
    const int got = GetNextGoodLine(File, Line);
    if (got == 1) std::printf("Error: Unexpected end of import file!\n");
    return got == 0;
  }
};

// Step 1a. One placement per line: character 3 the row, 4 the column; the
// first one is the line at hand. Returns 0 when the setup is complete.
int ReadLogPlacements(LogReader& reader, GameHistory& work, int& n) {
  const std::string& line = reader.Line;
  while (work.PositionList[n].SetupCount != 0) {
    if (n > 0 && !reader.TakeLine()) return 1;
    if (line.size() <= 3) {
      std::printf("Error in Import file: line too short! (move %i)\n", n + 1);
      return 1;
    }
    if (!ScratchHasRoom(n, TOO_MANY_ENTRIES)) return 1;
    const Move placement{SETUP_MOVE, LogX(line[3]), LogY(line[2]), 0};
    MoveFault fault;
    if (MoveIsOk(work.PositionList[n], placement, 0, fault) != 1) {
      std::printf("%s", MoveFaultText(fault).c_str());
      std::printf("Error in Import file: (setup move number %i is not correct!\n", n + 1);
      return 1;
    }
    DoSetupMove(work.PositionList[n], placement, work.PositionList[n + 1]);
    work.MoveList[n] = placement;
    ++n;
  }
  for (int k = 0; k < LOG_LINES_AFTER_SETUP; ++k)
    if (!reader.TakeLine()) return 1;
  return 0;
}

// Step 1b. The start of the movement phase, one row per line, the symbols
// with or without blanks between them; the first row is the line at hand.
int ReadLogStartPicture(LogReader& reader, Position& start) {
  for (int y = 0; y < LOG_BOARD.YDim; ++y) {
    if (y > 0 && !reader.TakeLine()) return 1;
    for (int x = 0; x < LOG_BOARD.XDim; ++x) {
      if (!IsOnBoard(x, y, LOG_BOARD.XDim, LOG_BOARD.YDim)) continue;
      if (!ReadPictureCell(reader.Line, "0123", start.Board[x][y])) {
        std::printf("Illegal char in import file!\n");
        return 1;
      }
    }
  }
  StartMovementPhase(start);
  return 0;
}

// Step 2. One stack move per line, source in characters 1 and 2, target in
// 4 and 5; the side that cannot move passes without a line. Returns 0 at
// the end of the game.
int ReadLogMoves(LogReader& reader, GameHistory& work, int& n) {
  const std::string& line = reader.Line;
  for (;;) {
    const Position& current = work.PositionList[n];
    if (IsEndPosition(current) != 0) return 0;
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
    if (!reader.TakeLine()) return 1;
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
    MoveFault fault;
    if (MoveIsOk(current, move, distance, fault) != 1) {
      std::printf("%s", MoveFaultText(fault).c_str());
      std::printf("Error in Import file: (move number %i is not correct!)\n", n + 1);
      return 1;
    }
    DoMove(current, move, work.PositionList[n + 1]);
    work.MoveList[n] = move;
    ++n;
  }
}

// Rebuilds the logged game in work; 0 when it was read up to its end. The
// first line tells placements ("3:...") from a start picture.
int ReplayLog(LogReader& reader, const BoardShape& shape, GameHistory& work) {
  if (!reader.TakeLine()) return 1;
  GenerateEmptyStartPosition(work.PositionList[0], shape);
  int n = 0;
  const bool placements = reader.Line.compare(0, 2, "3:") == 0;
  if (placements ? ReadLogPlacements(reader, work, n) != 0
                 : ReadLogStartPicture(reader, work.PositionList[0]) != 0)
    return 1;
  if (ReadLogMoves(reader, work, n) != 0) return 1;
  work.MaxMoveNr = n;
  return 0;
}
}  // namespace

int ImportGameFromFile(std::FILE* file, GameHistory& history) {
  LogReader reader{file, std::string()};
  return ReplayAndCommit(
      LOG_BOARD,
      [&](const BoardShape& shape, GameHistory& work) { return ReplayLog(reader, shape, work); },
      history);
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
