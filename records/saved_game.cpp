#include "records/saved_game.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "base/files.h"
#include "base/support.h"
#include "base/text.h"
#include "records/picture_cell.h"
#include "records/scratch_history.h"
#include "rules/end_of_game.h"
#include "rules/movegen.h"
#include "rules/notation.h"
#include "rules/start_position.h"
#include "rules/validation.h"

namespace {
// A record with more entries than the longest game is refused.
const char* const TOO_MANY_ENTRIES =
    "Error: Savegame file holds more moves than a game can have!\n";
// The start position holds SetupCount = life stones + 1 in 32 bits.
constexpr int MAX_DIM_LIFE_STONES = INT_MAX - 1;

bool StartsWith(const std::string& text, const char* prefix) {
  return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// A file without a dimension line describes the standard board.
bool IsStandardBoard(const Position& start, int lifeStones) {
  return start.XDim == STANDARD_BOARD.XDim && start.YDim == STANDARD_BOARD.YDim &&
         lifeStones == STANDARD_BOARD.LifeStones;
}

// The life stones to name in the dimension line. A game with a setup phase
// needs the count it was created with, which its start holds as one less
// than its SetupCount; the setting cannot tell, since the lifestones
// command changes it for the next game while this one goes on. A game that
// starts from a picture places no life stones, so the count does not
// change it, and the setting is named as it stands (an imported game
// keeps the standard count of its server).
int GameLifeStones(const Position& start) {
  return start.SetupCount != 0 ? start.SetupCount - 1 : GlobCfg.NumLifeStones;
}

// One row of spaces per line, each row indented so that the hexagon shows.
void WritePicture(std::FILE* file, const Position& p, const char* prefix) {
  for (int y = 0; y < p.YDim; ++y) {
    std::fputs(prefix, file);
    for (int k = std::abs(p.YDim / 2 - y); k > 0; --k) std::fputc(' ', file);
    for (int x = 0; x < p.XDim; ++x) {
      if (!IsOnBoard(p, x, y)) continue;
      switch (p.Board[x][y].Owner) {
        case WHITE:
          std::fputs("1 ", file);
          break;
        case BLACK:
          std::fputs("2 ", file);
          break;
        case LIFE:
          std::fputs("* ", file);
          break;
        case EMPTY:
          std::fputs(". ", file);
          break;
        default:
          std::fflush(stdout);
          std::fprintf(stderr, "Error: Position data is faulty !\n");
      }
    }
    std::fputc('\n', file);
  }
}

// Reads "DIM(x,y,l)" as the pattern DIM(%i,%i,%i) would, numbers in any base
// with optional sign and leading blanks, text after the third number
// ignored; numbers beyond the int range saturate instead of overflowing.
bool ReadDimLine(const std::string& line, int values[3]) {
  const char* p = line.c_str() + 3;
  if (*p != '(') return false;
  ++p;
  for (int k = 0; k < 3; ++k) {
    if (k > 0) {
      if (*p != ',') return false;
      ++p;
    }
    if (!ScanInteger(p, values[k], &p)) return false;
  }
  return true;
}

// What a phase of the reading returns: go on with the next phase, the
// record ends here (at a BREAK, or with the game), or it is faulty (the
// message is printed).
constexpr int READ_ON = 0;
constexpr int READ_FAILED = 1;
constexpr int READ_ENDED = 2;

// A saved game being read: the file and the line at hand.
//
// "Taking the next line" is deferred until a line is needed: a game that is
// over right after its setup or its start picture has no line left to take.
struct SavedGameReader {
  std::FILE* File;
  std::string Line;
  bool LinePending = false;

  // Every line taken must hold more of the game; a file that ends first (an
  // empty file, one cut off) fails, and standard error says why.
  int TakeLine() {
    const int got = GetNextGoodLine(File, Line);
    if (got == 1) {
      std::fflush(stdout);
      std::fputs(std::ferror(File) != 0 ? "Error: Savegame file could not be read to its end!\n"
                                        : "Error: Savegame file ends before the game does!\n",
                 stderr);
    }
    return got;
  }

  bool HaveLine() {
    if (!LinePending) return true;
    LinePending = false;
    return TakeLine() == 0;
  }
};

// Step 1. The board: a dimension line or the standard board. Reads the
// shape only; the line at hand is then the first one after it.
int ReadBoardShape(SavedGameReader& reader, BoardShape& shape) {
  std::string& line = reader.Line;
  const int first = reader.TakeLine();
  if (first != 0 || !StartsWith(line, "DIM")) {
    shape = STANDARD_BOARD;
    return first == 0 ? READ_ON : READ_FAILED;
  }
  int dim[3];
  if (!ReadDimLine(line, dim)) {
    std::printf("Error! DIM-Line must have Format: DIM(x,y,l)\n");
    return READ_FAILED;
  }
  if (dim[0] < 1 || dim[0] > MAX_X_DIM || dim[1] < 1 || dim[1] > MAX_Y_DIM || dim[2] < 1 ||
      dim[2] > MAX_DIM_LIFE_STONES) {
    std::printf("Error! DIM-Line values out of range (x: 1-%i, y: 1-%i, l: >=1)!\n", MAX_X_DIM,
                MAX_Y_DIM);
    return READ_FAILED;
  }
  shape = BoardShape{dim[0], dim[1], dim[2]};
  return reader.TakeLine() == 0 ? READ_ON : READ_FAILED;
}

// Step 2. A random start is given as its picture, one row per line.
int ReadStartPicture(SavedGameReader& reader, Position& start) {
  std::string& line = reader.Line;
  StartMovementPhase(start);
  for (int y = 0; y < start.YDim; ++y) {
    if (!reader.HaveLine()) return READ_FAILED;
    if (!StartsWith(line, ":")) {
      std::printf("Error: Random Setup line %i does not start with a ':'!\n", y + 1);
      return READ_FAILED;
    }
    line[0] = ' ';
    for (int x = 0; x < start.XDim; ++x) {
      if (!IsOnBoard(start, x, y)) continue;
      if (!ReadPictureCell(line, ".12*", start.Board[x][y])) {
        std::printf("Error: Reading Setup position (%i,%i) failed!\n", x + 1, start.YDim - y);
        return READ_FAILED;
      }
    }
    reader.LinePending = true;
  }
  return READ_ON;
}

// The messages about a faulty entry speak of a "setup move" in both
// phases, with an opening bracket that never closes; they are kept as they
// are.
constexpr const char* ENTRY_IS_NO_MOVE =
    "Error in savegame file: (setup move number %i is no move!\n";
constexpr const char* ENTRY_IS_NOT_CORRECT =
    "Error in savegame file: (setup move number %i is not correct!\n";

// Step 3. The placements, White's and Black's on one line.
int ReadPlacements(SavedGameReader& reader, GameHistory& work, int& n) {
  std::string& line = reader.Line;
  while (work.PositionList[n].SetupCount != 0) {
    if (!reader.HaveLine()) return READ_FAILED;
    if (StartsWith(line, "BREAK")) return READ_ENDED;
    if (!ScratchHasRoom(n, TOO_MANY_ENTRIES)) return READ_FAILED;
    Move placement{SETUP_MOVE, 0, 0, 0};
    int distance = 0;
    MoveFault fault;
    if (GetPlayerMove(work.PositionList[n], line, 1, placement, distance, fault) != 0) {
      std::printf("%s", MoveFaultText(fault).c_str());
      std::printf(ENTRY_IS_NO_MOVE, n + 1);
      return READ_FAILED;
    }
    if (MoveIsOk(work.PositionList[n], placement, 0, fault) != 1) {
      std::printf("%s", MoveFaultText(fault).c_str());
      std::printf(ENTRY_IS_NOT_CORRECT, n + 1);
      return READ_FAILED;
    }
    DoSetupMove(work.PositionList[n], placement, work.PositionList[n + 1]);
    work.MoveList[n] = placement;
    ++n;
    if (work.PositionList[n].ActivePlayer == BLACK)
      DelFirstWord(line);
    else
      reader.LinePending = true;
  }
  return READ_ON;
}

// Step 4. The half-moves, White's and Black's on one line, until the game
// is over or the record breaks off.
int ReadHalfMoves(SavedGameReader& reader, GameHistory& work, int& n) {
  std::string& line = reader.Line;
  while (IsEndPosition(work.PositionList[n]) == 0) {
    if (!reader.HaveLine()) return READ_FAILED;
    if (StartsWith(line, "BREAK")) return READ_ENDED;
    if (!ScratchHasRoom(n, TOO_MANY_ENTRIES)) return READ_FAILED;
    const Position& current = work.PositionList[n];
    if (StartsWith(line, "PASS")) {
      if (GetNumMoves(current) != 0) {
        std::printf("Error in savegame file: Illegal PASS move in move %i\n", n + 1);
        return READ_FAILED;
      }
      Position& next = work.PositionList[n + 1];
      DoPassMove(current, next);
      work.MoveList[n] = Move{PASS_MOVE, 0, 0, 0};
      ++n;
      if (next.ActivePlayer == WHITE && IsEndPosition(next) == 0)
        reader.LinePending = true;
      else
        DelFirstWord(line);
      continue;
    }
    Move move{NORMAL_MOVE, 0, 0, 0};
    int distance = 0;
    MoveFault fault;
    if (GetPlayerMove(current, line, 0, move, distance, fault) != 0) {
      std::printf("%s", MoveFaultText(fault).c_str());
      std::printf(ENTRY_IS_NO_MOVE, n + 1);
      return READ_FAILED;
    }
    if (MoveIsOk(current, move, distance, fault) != 1) {
      std::printf("%s", MoveFaultText(fault).c_str());
      std::printf(ENTRY_IS_NOT_CORRECT, n + 1);
      return READ_FAILED;
    }
    DoMove(current, move, work.PositionList[n + 1]);
    work.MoveList[n] = move;
    ++n;
    const Position& next = work.PositionList[n];
    if (next.ActivePlayer == BLACK || IsEndPosition(next) != 0)
      DelFirstWord(line);
    else
      reader.LinePending = true;
  }
  return READ_ENDED;
}

// Rebuilds the game of the file in work, on a board of shape, from the
// line after the dimension line. Returns 0 when the record was read up to
// its BREAK or to the end of the game.
int ReplaySavedGame(SavedGameReader& reader, const BoardShape& shape, GameHistory& work) {
  GenerateEmptyStartPosition(work.PositionList[0], shape);
  int n = 0;
  int result = READ_ON;
  if (StartsWith(reader.Line, ":")) result = ReadStartPicture(reader, work.PositionList[0]);
  if (result == READ_ON) result = ReadPlacements(reader, work, n);
  if (result == READ_ON) result = ReadHalfMoves(reader, work, n);
  if (result == READ_FAILED) return 1;
  work.MaxMoveNr = n;
  return 0;
}
}  // namespace

void GetMoveString(const Move& m, const Position& p, char* text) {
  // A pass of the movement phase is written with a blank after it.
  const std::string entry =
      p.SetupCount == 0 && GetNumMoves(p) == 0 ? std::string(PASS_TEXT) + " " : MoveText(p, m);
  std::snprintf(text, MOVE_STRING_SIZE, "%s", entry.c_str());
}

int GetNextGoodLine(std::FILE* file, std::string& line) {
  for (;;) {
    const int n = FileReadLine(RECORD_LINE_MAX, line, file);
    if (n == FILE_LINE_TOO_LONG) return FILE_LINE_TOO_LONG;
    if (n < 0) return 1;
    EatLeadingAndTrailingWhitespace(line);
    if (!StartsWith(line, "#")) return 0;
  }
}

int SaveGame(const GameHistory& history, const std::string& path) {
  // The game goes to a file beside the old one, which it replaces only when
  // written whole.
  ReplacingFile out;
  if (FileOpenToReplace(path, out) != 0) {
    std::printf("Error! Savegame file \"%s\" could not be opened for writing!\n", path.c_str());
    return 1;
  }
  std::FILE* const file = out.File;
  const Position* list = history.PositionList;
  const int last = history.MaxMoveNr;
  const bool withSetup = list[0].SetupCount != 0;
  char left[MOVE_STRING_SIZE] = "";
  char text[MOVE_STRING_SIZE] = "";

  // Step 1. Dimension line and header.
  const int lifeStones = GameLifeStones(list[0]);
  if (!IsStandardBoard(list[0], lifeStones))
    std::fprintf(file, "DIM(%i,%i,%i)\n", list[0].XDim, list[0].YDim, lifeStones);
  std::fputs("# White : -\n# Black : -\n# Date  : -\n#\n# phase 1:\n", file);

  // Step 2. Placements, two to a line; an odd last one stands alone.
  int i = 0;
  if (withSetup) {
    for (; list[i].SetupCount != 0 && i < last; ++i) {
      GetMoveString(history.MoveList[i], list[i], text);
      if (i % 2 == 0)
        std::snprintf(left, sizeof left, "%s", text);
      else
        std::fprintf(file, "%s  %s\n", left, text);
    }
    if (i % 2 == 1) std::fprintf(file, list[i].SetupCount != 0 ? "%s BREAK\n" : "%s\n", left);
  }

  // Step 3. The position after the setup as a comment, or the random start
  // as data.
  std::fputs("# Setup:\n", file);
  WritePicture(file, list[i], withSetup ? "# " : ": ");
  std::fputs("# \n", file);
  if (i < last) std::fputs("# phase 2:\n", file);

  // Step 4. Half-moves, White's on the left.
  bool halfLineOpen = false;
  for (; i < last && IsEndPosition(list[i]) == 0; ++i) {
    GetMoveString(history.MoveList[i], list[i], text);
    if (list[i].ActivePlayer == WHITE) {
      std::snprintf(left, sizeof left, "%s", text);
      halfLineOpen = true;
    } else {
      std::fprintf(file, "%s  %s\n", left, text);
      halfLineOpen = false;
    }
  }
  const bool ended = IsEndPosition(list[i]) != 0;
  if (halfLineOpen) std::fprintf(file, ended ? "%s\n" : "%s BREAK\n", left);

  // Step 5. The score of a finished game, for people only.
  if (ended) {
    int white = 0, black = 0;
    GetScore(list[i], white, black);
    std::fprintf(file, "# %2i  : %2i\n", white, black);
  } else {
    std::fputs("BREAK\n", file);
  }

  // A full disk must not pass for a saved game.
  if (FileCommitReplace(out) != 0) {
    std::printf("Error! Savegame file \"%s\" could not be written!\n", path.c_str());
    return 1;
  }
  return 0;
}

int LoadGameFromFile(std::FILE* file, GameHistory& history) {
  SavedGameReader reader{file, std::string()};
  BoardShape shape{};
  if (ReadBoardShape(reader, shape) != READ_ON) return 1;
  return ReplayAndCommit(
      shape,
      [&](const BoardShape& board, GameHistory& work) {
        return ReplaySavedGame(reader, board, work);
      },
      history);
}

int LoadGame(const std::string& path, GameHistory& history) {
  std::FILE* file = nullptr;
  if (FileOpenToRead(path, file) != 0) {
    std::printf("Error! Savegame file \"%s\" could not be opened for reading!\n", path.c_str());
    return 1;
  }
  if (FileIsDirectory(file) != 0) {
    std::fflush(stdout);
    std::fprintf(stderr, "Error: Savegame file \"%s\" is a directory!\n", path.c_str());
    FileClose(file);
    return 1;
  }
  const int result = LoadGameFromFile(file, history);
  FileClose(file);
  return result;
}
