#include "console/study_commands.h"

#include <cstdio>
#include <string>
#include <vector>

#include "base/settings.h"
#include "engine/evaluate.h"
#include "engine/game_analysis.h"
#include "rules/end_of_game.h"
#include "rules/move_fault.h"
#include "rules/movegen.h"
#include "rules/notation.h"

namespace {
// A list of squares or moves is printed this many to a line.
constexpr int ENTRIES_PER_LINE = 10;

const char* SideName(int side) { return side == WHITE ? "WHITE" : "BLACK"; }

// What the side to move places during the setup.
const char* PlacedStone(const Position& p) {
  if (p.SetupCount > 1) return "a life stone";
  return p.ActivePlayer == WHITE ? "a white stone" : "a black stone";
}

void PrintEntries(const std::vector<std::string>& entries) {
  for (size_t i = 0; i < entries.size(); ++i)
    std::printf(
        "%s%s%s", i % ENTRIES_PER_LINE == 0 ? "  " : " ", entries[i].c_str(),
        i % ENTRIES_PER_LINE == ENTRIES_PER_LINE - 1 || i + 1 == entries.size() ? "\n" : "");
}

void ListPlacements(const Position& p) {
  std::vector<std::string> squares;
  for (int y = 0; y < p.YDim; ++y)
    for (int x = 0; x < p.XDim; ++x)
      if (IsOnBoard(p, x, y) != 0 && p.Board[x][y].Owner == EMPTY)
        squares.push_back(SquareText(x, y, p.YDim));
  const int count = static_cast<int>(squares.size());
  std::printf("%s places %s on one of %i empty %s:\n", SideName(p.ActivePlayer), PlacedStone(p),
              count, count == 1 ? "space" : "spaces");
  PrintEntries(squares);
}

// The stack moves of the side to move, all of them, or those of the stack
// on (x, y) when x is not negative.
std::vector<std::string> ListStackMoves(const Position& p, int x, int y) {
  std::vector<Move> moves(MAX_MOVES);
  const int numMoves = GetPossibleMoves(p, moves.data());
  std::vector<std::string> texts;
  for (int i = 0; i < numMoves; ++i)
    if (x < 0 || (moves[i].X == x && moves[i].Y == y)) texts.push_back(MoveText(p, moves[i]));
  return texts;
}

void ListAllMoves(const Position& p) {
  const std::vector<std::string> texts = ListStackMoves(p, -1, -1);
  const int count = static_cast<int>(texts.size());
  if (count == 0) {
    std::printf("%s has no move and must pass.\n", SideName(p.ActivePlayer));
    return;
  }
  std::printf("%s has %i %s:\n", SideName(p.ActivePlayer), count, count == 1 ? "move" : "moves");
  PrintEntries(texts);
}

void ListSquare(const Position& p, int x, int y) {
  const std::string square = SquareText(x, y, p.YDim);
  const Cell& cell = p.Board[x][y];
  if (p.SetupCount != 0) {
    if (cell.Owner == EMPTY)
      std::printf("%s is empty: %s may place %s there.\n", square.c_str(), SideName(p.ActivePlayer),
                  PlacedStone(p));
    else
      std::printf("%s is taken: stones are placed on empty spaces only.\n", square.c_str());
    return;
  }
  if (cell.Owner == EMPTY) {
    std::printf("There is no stack on %s.\n", square.c_str());
    return;
  }
  if (cell.Owner == LIFE) {
    std::printf("%s holds a life stone on its own: it belongs to nobody and never moves.\n",
                square.c_str());
    return;
  }
  if (cell.Owner != p.ActivePlayer) {
    std::printf("The stack on %s is %s's, and %s is to move.\n", square.c_str(),
                SideName(cell.Owner), SideName(p.ActivePlayer));
    return;
  }
  if (IsFree(p, x, y) == 0) {
    std::printf("The stack on %s cannot move: it is enclosed, every neighbour holds a stack.\n",
                square.c_str());
    return;
  }
  const std::vector<std::string> texts = ListStackMoves(p, x, y);
  const int count = static_cast<int>(texts.size());
  if (count == 0) {
    std::printf("The stack on %s cannot move: no stack stands %i %s away from it in a line.\n",
                square.c_str(), cell.Height, cell.Height == 1 ? "space" : "spaces");
    return;
  }
  std::printf("The stack on %s has %i %s:\n", square.c_str(), count, count == 1 ? "move" : "moves");
  PrintEntries(texts);
}

// The square of the argument, or false after saying why there is none.
bool ReadSquare(const Position& p, const std::string& arguments, int& x, int& y) {
  std::string text = arguments;
  Move square{};
  int distance = 0;
  MoveFault fault;
  if (GetPlayerMove(p, text, 1, square, distance, fault) != 0) {
    std::printf("%s", MoveFaultText(fault).c_str());
    return false;
  }
  if (text.size() > 2 || IsOnBoard(p, square.X, square.Y) == 0) {
    std::printf("Error: '%s' is not a space of the board!\n", arguments.c_str());
    return false;
  }
  x = square.X;
  y = square.Y;
  return true;
}

// A value seen from White as the analysis prints it: an exact one as the
// stone difference that best play reaches, any other on the evaluation's
// scale.
std::string ValueText(double value, int exactFlag) {
  char text[64];
  if (exactFlag != 0)
    std::snprintf(text, sizeof text, "exact %+.0f", value / EXACT_VALUE_SCALE);
  else
    std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// Whether the analysis found an exact value for position moveNr.
bool ExactAt(const GameAnalysis& analysis, int moveNr) {
  for (const AnalysedPosition& entry : analysis.Positions)
    if (entry.MoveNr == moveNr) return entry.ExactFlag != 0;
  return false;
}
}  // namespace

// Every position of the game from the first stack move to the last one
// recorded, evaluated at a level as /evaluate does; then the half-moves of
// each side that lost most. The game is not changed.
void AnalyzeCommand(std::string& arguments, CommandState& state) {
  int level = GlobCfg.ComputerLevel;
  if (!arguments.empty()) {
    if (!ReadNumber(arguments, level)) {
      PrintUsage(COMMAND_ANALYZE);
      return;
    }
    if (level < 0) level = 0;
  }
  const GameHistory& h = state.History;
  const GameAnalysis analysis = AnalyzeGame(h, level);
  if (analysis.Positions.empty() && analysis.StoppedFlag == 0) {
    std::printf("There is nothing to analyze: the game has not left its setup yet.\n");
    return;
  }
  const int first =
      analysis.Positions.empty() ? analysis.StoppedAt : analysis.Positions.front().MoveNr;
  std::printf("Analysis at level %i of positions %i to %i, every value seen from WHITE\n", level,
              first, h.MaxMoveNr);
  std::printf("(an exact value is the stone difference that best play reaches):\n");
  for (const AnalysedPosition& entry : analysis.Positions) {
    if (entry.EndFlag != 0) {
      std::printf("  %3i  the game ended %i:%i\n", entry.MoveNr, entry.White, entry.Black);
      continue;
    }
    std::printf("  %3i  %s to move  %10s  best %s\n", entry.MoveNr,
                SideName(h.PositionList[entry.MoveNr].ActivePlayer),
                ValueText(entry.FromWhite, entry.ExactFlag).c_str(), entry.Report.BestMove.c_str());
  }
  if (analysis.StoppedFlag != 0) {
    std::printf("Analysis stopped at position %i.\n", analysis.StoppedAt);
    return;
  }

  // The half-moves that lost most, by the position they lead to.
  std::printf("Half-moves that lost most, numbered by the position they lead to:\n");
  for (int player = WHITE; player <= BLACK; ++player) {
    std::printf("  %s:", SideName(player));
    if (analysis.LostCount[player] == 0) std::printf(" none");
    for (int i = 0; i < analysis.LostCount[player]; ++i) {
      const LosingHalfMove& lost = analysis.Lost[player][i];
      const int n = lost.MoveNr - 1;
      const Position& p = h.PositionList[n];
      const std::string played = GetNumMoves(p) == 0 ? PASS_TEXT : MoveText(p, h.MoveList[n]);
      // Between two exact values the loss is a number of stones.
      const bool stones = ExactAt(analysis, n) && ExactAt(analysis, n + 1);
      if (stones)
        std::printf("%s %i %s (lost %.0f %s)", i == 0 ? "" : ",", n + 1, played.c_str(),
                    lost.Loss / EXACT_VALUE_SCALE,
                    lost.Loss == EXACT_VALUE_SCALE ? "stone" : "stones");
      else
        std::printf("%s %i %s (lost %.2f)", i == 0 ? "" : ",", n + 1, played.c_str(), lost.Loss);
    }
    std::printf("\n");
  }
}

void MovesCommand(std::string& arguments, CommandState& state) {
  const Position& p = state.History.PositionList[state.MoveNr];
  if (IsEndPosition(p) != 0) {
    std::printf("The game has ended in this position: neither side can move.\n");
    return;
  }
  if (arguments.empty()) {
    if (p.SetupCount != 0)
      ListPlacements(p);
    else
      ListAllMoves(p);
    return;
  }
  int x = 0;
  int y = 0;
  if (!ReadSquare(p, arguments, x, y)) {
    PrintUsage(COMMAND_MOVES);
    return;
  }
  ListSquare(p, x, y);
}
