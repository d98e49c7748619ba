#include <chrono>
#include <utility>

#include "display/json_writer.h"
#include "display/play/play_session.h"

// The view the page gets of the session: the board of the current
// position with the names of its spaces, the moves the player may click,
// the half-moves with their values, the hint, the analysis and the
// messages. Everything in the game's notation comes from the game or from
// here, so that the page reads no notation of its own.

namespace {
void WriteInt(JsonWriter& w, const char* name, long value) {
  JsonKey(w, name);
  JsonInt(w, value);
}

void WriteBool(JsonWriter& w, const char* name, int flag) {
  JsonKey(w, name);
  JsonBool(w, flag);
}

void WriteNumber(JsonWriter& w, const char* name, double value) {
  JsonKey(w, name);
  JsonNumber(w, value);
}

void WriteString(JsonWriter& w, const char* name, const std::string& text) {
  JsonKey(w, name);
  JsonString(w, text);
}

void WriteInts(JsonWriter& w, std::initializer_list<int> values) {
  JsonBeginArray(w);
  for (int value : values) JsonInt(w, value);
  JsonEndArray(w);
}

// A half-move as the page draws it: from and to in array coordinates,
// all -1 for none (or a pass), from -1 for a placement.
void WriteMoveArrow(JsonWriter& w, const char* name, const PlaySession& s, int index) {
  LegalMove move{-1, -1, -1, -1, std::string()};
  if (index >= 0 && index < s.Game.HalfMoves) {
    ReadNotation(s.Game.Moves[static_cast<size_t>(index)].Move, s.Game.XDim, s.Game.YDim, move);
  }
  JsonKey(w, name);
  WriteInts(w, {move.FromX, move.FromY, move.ToX, move.ToY});
}

std::string StatusText(const PlaySession& s) {
  if (!s.KnownFlag) return "Waiting for the game";
  const GameState& g = s.Game;
  std::string text =
      "Half-move " + std::to_string(g.HalfMove) + " of " + std::to_string(g.HalfMoves) + ": ";
  if (g.OverFlag) {
    return text + "the game is over, " + std::to_string(g.ScoreWhite) + ":" +
           std::to_string(g.ScoreBlack) + ".";
  }
  return text + (g.ToMove == WHITE ? "White" : "Black") + " to move.";
}

void WriteHistory(JsonWriter& w, const PlaySession& s) {
  const GameState& g = s.Game;
  JsonKey(w, "history");
  JsonBeginArray(w);
  for (int n = 0; n <= g.HalfMoves && n < MAX_HISTORY; ++n) {
    JsonBeginObject(w);
    WriteInt(w, "n", n);
    if (n < g.HalfMoves) WriteInt(w, "side", g.Moves[static_cast<size_t>(n)].Side);
    if (n > 0) {
      // The half-move that led here, and the computer's value after it: a
      // placement is chosen without a value, so it gets no point.
      const StateHalfMove& in = g.Moves[static_cast<size_t>(n - 1)];
      WriteString(w, "move", in.Move);
      if (in.ValueFlag && !IsPlacementText(in.Move)) {
        const double scaled = OnEvaluationScale(in.Value, in.ExactFlag);
        WriteNumber(w, "value", in.Side == WHITE ? scaled : -scaled);
        WriteBool(w, "exact", in.ExactFlag);
      }
    }
    if (s.Analysis.ValidFlag[n]) {
      WriteNumber(w, "analysed", s.Analysis.Value[n]);
      WriteBool(w, "analysedExact", s.Analysis.ExactFlag[n]);
    }
    WriteBool(w, "known", 1);
    JsonEndObject(w);
  }
  JsonEndArray(w);
}

void WriteAnalysis(JsonWriter& w, const AnalysisRun& a) {
  static const char* const STATES[] = {"idle", "running", "done"};
  JsonKey(w, "analysis");
  JsonBeginObject(w);
  WriteString(w, "state", STATES[a.State]);
  WriteInt(w, "level", a.Level);
  WriteInt(w, "first", a.First);
  WriteInt(w, "last", a.Last);
  WriteInt(w, "done", a.Done);
  JsonKey(w, "worst");
  JsonBeginArray(w);
  for (int i = 0; i < a.NumWorst; ++i) {
    JsonBeginObject(w);
    WriteInt(w, "n", a.Worst[i].MoveNr);
    WriteInt(w, "side", a.Worst[i].Side);
    WriteNumber(w, "drop", a.Worst[i].Drop);
    JsonEndObject(w);
  }
  JsonEndArray(w);
  JsonEndObject(w);
}
}  // namespace

std::string SessionJsonLocked(PlaySession& s) {
  const GameState& g = s.Game;
  const int humanFlag = SessionHumanToMove(s);
  const auto now = std::chrono::steady_clock::now();
  const long inputWait = s.InputWaitMs ? s.InputWaitMs() : 0;
  const int answeringFlag =
      s.Child != CHILD_RUNNING ||
      (inputWait < NOT_ANSWERING_MS && LongestQuickWaitMs(s.Commands, now) < NOT_ANSWERING_MS);
  JsonWriter w;
  JsonBeginObject(w);
  static const char* const CHILD_STATES[] = {"starting", "running", "ended"};
  WriteString(w, "child", CHILD_STATES[s.Child]);
  WriteInt(w, "exitStatus", s.ExitStatus);
  WriteBool(w, "answering", answeringFlag);
  WriteBool(w, "waiting", s.Child == CHILD_RUNNING && s.Commands.Pending.empty());
  WriteInt(w, "queued", static_cast<long>(s.Commands.Pending.size()));
  WriteBool(w, "running", s.RunningFlag);
  WriteBool(w, "humanToMove", humanFlag);
  WriteInt(w, "level", s.Level);
  WriteInt(w, "players", s.Players);
  WriteInt(w, "highlighting", 1);
  WriteInt(w, "humanColor", s.RandomColorFlag ? RANDOM_COLOR : s.HumanColor);
  WriteInt(w, "xdim", g.XDim);
  WriteInt(w, "ydim", g.YDim);
  WriteInt(w, "moveNr", s.KnownFlag ? g.HalfMove : -1);
  WriteInt(w, "maxMoveNr", s.KnownFlag ? g.HalfMoves : -1);
  WriteBool(w, "finished", s.KnownFlag && g.OverFlag);
  WriteString(w, "status", StatusText(s));
  JsonKey(w, "cells");
  JsonBeginArray(w);
  for (const StateCell& cell : g.Cells) {
    JsonBeginArray(w);
    for (int value : {cell.X, cell.Y, cell.Height, cell.Owner, cell.LifeFlag}) JsonInt(w, value);
    JsonString(w, cell.Name);
    JsonEndArray(w);
  }
  JsonEndArray(w);
  JsonKey(w, "score");
  WriteInts(w, {g.ScoreWhite, g.ScoreBlack});

  // Step 1. The current position: phase, side, the half-move that led
  // here and the one after it, what the last cut off, and the moves the
  // player may click.
  WriteBool(w, "known", s.KnownFlag);
  WriteBool(w, "setup", s.KnownFlag && g.SetupFlag);
  WriteInt(w, "active", g.ToMove);
  WriteMoveArrow(w, "last", s, g.HalfMove - 1);
  WriteMoveArrow(w, "next", s, g.HalfMove);
  if (s.KnownFlag && g.HalfMove > 0) {
    const size_t in = static_cast<size_t>(g.HalfMove - 1);
    const int known = in < s.RemovedWhite.size() && s.RemovedWhite[in] >= 0;
    JsonKey(w, "removed");
    WriteInts(w, {static_cast<int>(g.Moves[in].Removed.size()), known ? s.RemovedWhite[in] : -1,
                  known ? s.RemovedBlack[in] : -1});
    // The squares of the stacks it cut off, for the page to mark and name.
    JsonKey(w, "removedSquares");
    JsonBeginArray(w);
    for (const std::string& square : g.Moves[in].Removed) JsonString(w, square);
    JsonEndArray(w);
  }
  WriteBool(w, "nextIsLife", s.KnownFlag && g.SetupFlag && g.NextIsLifeFlag);
  JsonKey(w, "moves");
  JsonBeginArray(w);
  if (humanFlag) {
    for (const LegalMove& m : s.Legal) {
      JsonBeginArray(w);
      for (int value : {m.FromX, m.FromY, m.ToX, m.ToY}) JsonInt(w, value);
      JsonString(w, m.Text);
      JsonEndArray(w);
    }
  }
  JsonEndArray(w);
  WriteBool(w, "mustPass", humanFlag && s.Legal.empty() && !g.SetupFlag);

  // Step 2. The half-moves of the game with their values.
  WriteHistory(w, s);

  // Step 3. The hint for the position it was asked in.
  if (s.HintFlag && s.HintHalfMove == g.HalfMove) {
    JsonKey(w, "hint");
    JsonBeginObject(w);
    WriteString(w, "text", s.HintMove);
    WriteNumber(w, "value", s.HintValue);
    WriteBool(w, "exact", s.HintExactFlag);
    WriteInt(w, "level", s.HintLevel);
    LegalMove arrow{};
    if (ReadNotation(s.HintMove, g.XDim, g.YDim, arrow) && arrow.FromX >= 0) {
      JsonKey(w, "arrow");
      WriteInts(w, {arrow.FromX, arrow.FromY, arrow.ToX, arrow.ToY});
    }
    JsonEndObject(w);
  }

  // Step 4. The analysis, and the messages, oldest first.
  WriteAnalysis(w, s.Analysis);
  JsonKey(w, "messages");
  JsonBeginArray(w);
  for (const SessionMessage& message : s.Messages) {
    JsonBeginArray(w);
    JsonInt(w, message.Id);
    JsonString(w, message.Text);
    JsonBool(w, message.RefusedFlag);
    JsonEndArray(w);
  }
  JsonEndArray(w);
  JsonEndObject(w);
  return std::move(w.Text);
}
