/*
 * Starts games and writes their half-moves and state as text for a front end. A game is a list of
 * positions with the moves between them, so half-move n is read against position n and its effect
 * against position n + 1. GameStateJson describes the board at MoveNr but lists the moves up to
 * MaxMoveNr, so after a step back the later half-moves still appear.
 */
#include "protocol/game_session.h"

#include <cstdio>

#include "base/settings.h"
#include "base/support.h"
#include "engine/evaluate.h"
#include "rules/end_of_game.h"
#include "rules/movegen.h"
#include "rules/notation.h"
#include "rules/start_position.h"

namespace {
const char* SideName(int player) { return player == WHITE ? "white" : "black"; }

const char* OwnerName(int owner) {
  switch (owner) {
    case WHITE:
      return "white";
    case BLACK:
      return "black";
    case LIFE:
      return "life";
    default:
      return "empty";
  }
}

const char* Flag(int flag) { return flag != 0 ? "true" : "false"; }

// A number of the evaluation's scale, as the analysis writes it.
std::string Number(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// The squares whose stacks half-move n removed: every stack of the position
// before that is gone after it, except the source, which moved.
std::string RemovedJson(const GameSession& game, int n) {
  const Position& before = game.History.PositionList[n];
  const Position& after = game.History.PositionList[n + 1];
  std::string json = "[";
  // Placements and passes end here with an empty list, before the recorded move is looked at.
  if (before.SetupCount != 0 || GetNumMoves(before) == 0) return json + "]";
  const Move& m = game.History.MoveList[n];
  bool first = true;
  for (int y = 0; y < before.YDim; ++y) {
    for (int x = 0; x < before.XDim; ++x) {
      // The source square has to be skipped by hand: it is occupied before and empty after, just
      // like a removed stack.
      if (IsOnBoard(before, x, y) == 0 || (x == m.X && y == m.Y)) continue;
      if (before.Board[x][y].Height == 0 || after.Board[x][y].Height != 0) continue;
      json += (first ? "\"" : ",\"") + SquareText(x, y, before.YDim) + "\"";
      first = false;
    }
  }
  return json + "]";
}

std::string MoveJson(const GameSession& game, int n) {
  const HalfMoveFacts& f = game.Facts[n];
  // Only a computer's stack move has a value, exactness and depth. A computer's placement gives
  // null for value and depth but still reports its positions.
  const bool valued = f.ComputerFlag != 0 && f.HasValue != 0;
  std::string json = "{\"side\":\"";
  json += SideName(game.History.PositionList[n].ActivePlayer);
  json += "\",\"move\":\"" + HalfMoveText(game, n) + "\",\"removed\":" + RemovedJson(game, n);
  json += ",\"value\":" + (valued ? Number(f.Value) : std::string("null"));
  json += ",\"exact\":" + std::string(Flag(valued ? f.ExactFlag : 0));
  json += ",\"depth\":" + (valued ? std::to_string(f.Depth) : std::string("null"));
  json += ",\"positions\":" + (f.ComputerFlag != 0 ? std::to_string(f.Positions) : "null");
  return json + "}";
}
}  // namespace

void StartNewGame(GameSession& game) {
  // The side is drawn before the start position is made. With a fixed seed this order matters, as
  // a random start takes its numbers after this draw.
  if (GlobCfg.ComputerColor == WHITE || GlobCfg.ComputerColor == BLACK)
    game.GameComputerColor = GlobCfg.ComputerColor;
  else
    game.GameComputerColor = RandomInt(2);
  if (GlobCfg.SetupMode == 1)
    GenerateRandomStartPosition(game.History.PositionList[0], CurrentBoardShape());
  else
    GenerateEmptyStartPosition(game.History.PositionList[0], CurrentBoardShape());
  // Old positions and moves stay in the arrays; the zero counts put them out of use. The clock and
  // the level's weights are not touched, so they carry over into the new game.
  game.History.MaxMoveNr = 0;
  game.MoveNr = 0;
  game.SearchDepth = 0;
  game.Facts[0] = HalfMoveFacts{};
}

std::string HalfMoveText(const GameSession& game, int n) {
  const Position& p = game.History.PositionList[n];
  // A pass is told from position n itself, in movement with no move to make, so the move list is
  // not read for it.
  if (p.SetupCount == 0 && GetNumMoves(p) == 0) return "pass";
  return MoveText(p, game.History.MoveList[n]);
}

std::string GameStateJson(const GameSession& game) {
  const Position& p = game.History.PositionList[game.MoveNr];
  std::string json = "{\"board\":{\"x\":" + std::to_string(p.XDim) +
                     ",\"y\":" + std::to_string(p.YDim) + "},\"cells\":[";
  bool first = true;
  for (int y = 0; y < p.YDim; ++y) {
    for (int x = 0; x < p.XDim; ++x) {
      if (IsOnBoard(p, x, y) == 0) continue;
      const Cell& c = p.Board[x][y];
      json += first ? "{" : ",{";
      first = false;
      json += "\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) + ",\"owner\":\"" +
              OwnerName(c.Owner) + "\",\"height\":" + std::to_string(c.Height) +
              ",\"life\":" + Flag(c.LifeFlag);
      json += "}";
    }
  }
  json += "],\"phase\":\"";
  json += p.SetupCount != 0 ? "setup" : "movement";
  // The flag is true while SetupCount is above 1. At 1 the phase is still "setup" but the flag is
  // already false.
  json += "\",\"next_is_life\":" + std::string(Flag(p.SetupCount > 1 ? 1 : 0));
  json += ",\"to_move\":\"" + std::string(SideName(p.ActivePlayer)) + "\"";
  json += ",\"half_move\":" + std::to_string(game.MoveNr);
  json += ",\"half_moves\":" + std::to_string(game.History.MaxMoveNr) + ",\"moves\":[";
  for (int n = 0; n < game.History.MaxMoveNr; ++n) json += (n == 0 ? "" : ",") + MoveJson(game, n);
  // The score is written for a game in progress too; only "result" waits for the end and is null
  // until then.
  int white = 0, black = 0;
  GetScore(p, white, black);
  const bool over = IsEndPosition(p) != 0;
  json += "],\"score\":{\"white\":" + std::to_string(white) +
          ",\"black\":" + std::to_string(black) + "},\"over\":" + Flag(over ? 1 : 0);
  json += ",\"result\":";
  if (!over) return json + "null}";
  const char* winner = white == black ? "standoff" : (white > black ? "white" : "black");
  return json + "{\"white\":" + std::to_string(white) + ",\"black\":" + std::to_string(black) +
         ",\"winner\":\"" + winner + "\"}}";
}
