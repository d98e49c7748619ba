#include "console/main_loop.h"

#include <cstdio>

#include "base/settings.h"
#include "base/support.h"
#include "base/text.h"
#include "console/board_display.h"
#include "console/commands.h"
#include "console/interrupt.h"
#include "console/line_editor.h"
#include "console/move_entry.h"
#include "console/report_text.h"
#include "console/terminal_notes.h"
#include "display_link/link.h"
#include "engine/computer_turn.h"
#include "engine/evaluate.h"
#include "engine/search.h"
#include "engine/stop.h"
#include "rules/end_of_game.h"
#include "rules/start_position.h"

namespace {
// Room for "Move (%i/%i), game stopped: " with two numbers of any size.
constexpr int PROMPT_SIZE = 64;

// The game is kept for the whole run; at several hundred kilobytes on the
// largest board it is too big for the stack.
GameHistory History;

// Stops a game that has reached its end and prints the result, once, after
// the half-move that reached it.
void EndCheck(const Position& p) {
  if (IsEndPosition(p) == 0) return;
  GlobCfg.GameRunFlag = 0;
  PrintScore(p);
}

// The computer moves in a running game when it plays both sides, or the
// side to move against one human.
bool ComputerToMove(const Position& p, int gameComputerColor) {
  if (GlobCfg.GameRunFlag == 0) return false;
  if (GlobCfg.NumHumanPlayers == 0) return true;
  return GlobCfg.NumHumanPlayers == 1 && gameComputerColor == p.ActivePlayer;
}

// The status line of the position a computer move produced.
void PrintStatusLine(const Position& p, int searchDepth) {
  if (p.ExactFlag != 0)
    std::printf("ExactValue: %i  (Depth: %i, Positions: %i)\n",
                static_cast<int>(p.Value) / EXACT_VALUE_SCALE, searchDepth, EvalCount);
  else
    std::printf("Value: %f (Depth %i, Positions: %i)\n", p.Value, searchDepth, EvalCount);
}

// One computer half-move, deepened by the level's rule (engine/deepening.h);
// placements and passes evaluate nothing and are never repeated.
// The state's SearchDepth keeps the depth reached for the next move. Ctrl-C
// stops the search: the best move of the last completed depth is played, or
// none when no depth was completed; whenever the computer would have to
// think again at once, the game is stopped so that the prompt comes back.
void ComputerTurn(CommandState& state) {
  const int moveNr = state.MoveNr;
  if (HistoryHasRoom(moveNr) == 0) {
    // Cannot happen in a legal game; stop rather than ask again forever.
    GlobCfg.GameRunFlag = 0;
    return;
  }
  Position& current = History.PositionList[moveNr];
  Position& next = History.PositionList[moveNr + 1];
  // A Ctrl-C since the last prompt (while the moves before were printed,
  // in a game the computer plays alone) stops this search at once.
  ComputerSettings settings;
  settings.Level = GlobCfg.ComputerLevel;
  settings.Weights = &state.LevelWeights;
  settings.StartDepth = state.SearchDepth;
  UseChosenEngine(settings);
  const ComputerHalfMove result = PlayComputerHalfMove(current, settings, next);
  if (result.KeptFlag != 0) History.MoveList[moveNr] = result.Played;
  if (result.StoppedFlag != 0) {
    InterruptFlag = 0;
    SearchStopFlag = 0;
    if (result.KeptFlag == 0) {
      std::printf(
          "Stopped during depth %i: no move is played, the game is stopped (/cont goes on).\n",
          result.Depth + 1);
      GlobCfg.GameRunFlag = 0;
      return;
    }
    const bool computerAgain = ComputerToMove(next, state.GameComputerColor);
    std::printf("Stopped during depth %i: the best move of depth %i is played%s.\n",
                result.Depth + 1, result.Depth,
                computerAgain ? ", the game is stopped (/cont goes on)" : "");
    if (computerAgain) GlobCfg.GameRunFlag = 0;
  }
  state.SearchDepth = result.Depth;
  PrintComputerMove(result);
  state.MoveNr = moveNr + 1;
  History.MaxMoveNr = state.MoveNr;
  ShowPosition(next);
  PrintRemovalNote(current, result.Played, next);
  if (GlobCfg.PrintStatusFlag != 0) PrintStatusLine(next, state.SearchDepth);
  EndCheck(next);
}
}  // namespace

void MainControl(WeightSet& levelWeights) {
  // Step 1. A fresh game. Index 0 of the history is the start position.
  CommandState state{History, levelWeights};
  History.MaxMoveNr = 0;
  if (GlobCfg.ComputerColor == WHITE || GlobCfg.ComputerColor == BLACK)
    state.GameComputerColor = GlobCfg.ComputerColor;
  else
    state.GameComputerColor = RandomInt(2);

  if (GlobCfg.SetupMode == 1) {
    std::printf("Using random setup\n");
    GenerateRandomStartPosition(History.PositionList[0], CurrentBoardShape());
  } else {
    std::printf("Using normal setup\n");
    GenerateEmptyStartPosition(History.PositionList[0], CurrentBoardShape());
  }
  ShowPosition(History.PositionList[0]);
  if (GlobCfg.Gui != 0) GUIPrintPosition(History, state.MoveNr);

  std::string line;
  char prompt[PROMPT_SIZE];
  while (state.QuitFlag == 0) {
    if (ComputerToMove(History.PositionList[state.MoveNr], state.GameComputerColor)) {
      // Step 2. The computer's turn.
      ComputerTurn(state);
    } else {
      // Step 3. Read a line; at the end of the input the run ends as after
      // the quit command.
      if (GlobCfg.GameRunFlag != 0) PrintNoMoveNote(History.PositionList[state.MoveNr]);
      std::snprintf(prompt, sizeof prompt, "Move (%i/%i), %s: ", state.MoveNr, History.MaxMoveNr,
                    GlobCfg.GameRunFlag != 0 ? "your move" : "game stopped");
      const int got = ReadTypedLine(prompt, line);
      if (got == INPUT_LINE_TOO_LONG) {
        std::printf("Error: Input line too long (more than %i characters)! The line was ignored.\n",
                    INPUT_LINE_CHARS);
      } else if (got != 0) {
        QuitTessaly(state.QuitFlag);
      } else {
        EatLeadingAndTrailingWhitespace(line);
        const int moveNr = state.MoveNr;
        if ((!line.empty() && line[0] == '/') || GlobCfg.GameRunFlag == 0) {
          // A command.
          const int command = GetCommand(line);
          ExecuteCommand(command, line, state);
        } else if (HistoryHasRoom(moveNr) != 0 &&
                   DoPlayerMove(line, History.PositionList[moveNr],
                                History.PositionList[moveNr + 1], History.MoveList[moveNr]) == 0) {
          // A move; the half-moves after it, if any, are dropped.
          state.MoveNr = moveNr + 1;
          History.MaxMoveNr = state.MoveNr;
          ShowPosition(History.PositionList[state.MoveNr]);
          PrintRemovalNote(History.PositionList[moveNr], History.MoveList[moveNr],
                           History.PositionList[state.MoveNr]);
          EndCheck(History.PositionList[state.MoveNr]);
        }
      }
    }

    // Step 4. Whatever the turn did, a game in an end position is stopped,
    // and the display follows the current position.
    if (IsEndPosition(History.PositionList[state.MoveNr]) != 0) GlobCfg.GameRunFlag = 0;
    if (GlobCfg.Gui != 0) GUIPrintPosition(History, state.MoveNr);
  }
}
