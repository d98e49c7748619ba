/*
 * Carries out the protocol's commands on the game session and the global settings, and hands each
 * outcome back as a Reply. RunProtocolCommand looks the word up in the COMMANDS table and calls
 * its handler. Half-moves of both sides pass RefuseHalfMove, are written into the history slot
 * after the current position, and count only once CommitHalfMove has run. Searches run inside
 * Think so that the reader can stop them, and file work runs inside CaptureStandardOutput so that
 * its messages end up in the reply.
 */
#include "protocol/protocol_commands.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <climits>
#include <cstdio>

#include "base/settings.h"
#include "base/support.h"
#include "base/text.h"
#include "config/level_setting.h"
#include "engine/analysis.h"
#include "engine/computer_turn.h"
#include "engine/evaluate.h"
#include "engine/weights.h"
#include "protocol/captured_output.h"
#include "records/log_import.h"
#include "records/saved_game.h"
#include "rules/end_of_game.h"
#include "rules/movegen.h"
#include "rules/notation.h"
#include "rules/validation.h"

namespace {
// The console's game files: the same extension, added the same way.
constexpr const char* GAME_FILE_EXTENSION = ".klg";

using Arguments = std::vector<std::string>;
using Handler = Reply (*)(ProtocolContext& context, const Arguments& arguments);

Reply Success(const std::string& text = "") { return Reply{true, "", text}; }

Reply Failure(const std::string& code, const std::string& message) {
  return Reply{false, code, message};
}

// A message of the program, one line, without its line end.
std::string OneLine(const std::string& text) {
  std::string line;
  // Line ends at the end become spaces first and are then trimmed with the rest: "Bad\nfile\n"
  // gives "Bad file".
  for (char c : text) line.push_back(c == '\n' ? ' ' : c);
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

std::string Lower(std::string text) {
  // The cast to unsigned char is needed because tolower is undefined for negative values other
  // than EOF, which a plain char above 127 may be.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// To be called once the count is known to be wrong: an equal count would be reported as too many.
// For a command with an optional argument, wanted is the largest count it takes.
Reply WrongCount(size_t wanted, const Arguments& arguments, const char* usage) {
  return Failure("syntax_error", std::string(arguments.size() < wanted ? "missing argument"
                                                                       : "too many arguments") +
                                     ", usage: " + usage);
}

// A decimal integer with an optional sign. Returns "" when it is one within
// min and max, else the failure's code.
std::string ReadInteger(const std::string& text, long long min, long long max, int& value) {
  const size_t first = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
  // True for an empty text and for a lone sign, so neither reads as 0.
  if (first == text.size()) return "syntax_error";
  for (size_t i = first; i < text.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return "syntax_error";
  // Past twelve digits every number is out of any range asked for here.
  if (text.size() - first > 12) return "bad_value";
  // Twelve digits fit a long long, so the sum cannot overflow. "-12" builds up 1, then 12, and is
  // negated after the loop. The cast to int loses nothing as long as the caller's bounds lie
  // within int, and value is left alone on every failure.
  long long n = 0;
  for (size_t i = first; i < text.size(); ++i) n = n * 10 + (text[i] - '0');
  if (text[0] == '-') n = -n;
  if (n < min || n > max) return "bad_value";
  value = static_cast<int>(n);
  return "";
}

// Reads a colour argument: "white", "black" or their first letters.
bool ReadSide(const std::string& text, int& side) {
  const std::string word = Lower(text);
  if (word == "white" || word == "w")
    side = WHITE;
  else if (word == "black" || word == "b")
    side = BLACK;
  else
    return false;
  return true;
}

const char* SideWord(int side) { return side == WHITE ? "White" : "Black"; }

// Gives a reference into the history, not a copy. One taken before CommitHalfMove goes on naming
// the position before the half-move, even after MoveNr has moved on.
Position& Current(ProtocolContext& c) { return c.Game.History.PositionList[c.Game.MoveNr]; }

// The checks every half-move passes first: the game goes on, the colour is
// the side to move, and the history has room.
bool RefuseHalfMove(ProtocolContext& c, const std::string& sideText, Reply& refusal) {
  int side = 0;
  if (!ReadSide(sideText, side)) {
    refusal = Failure("syntax_error", "the colour is white or black");
    return true;
  }
  const Position& p = Current(c);
  // Tested before the colour, so that a finished game answers game_over whichever side was named.
  if (IsEndPosition(p) != 0) {
    refusal = Failure("game_over", "The game has already ended in this position!");
    return true;
  }
  if (side != p.ActivePlayer) {
    refusal = Failure("wrong_side", std::string(SideWord(p.ActivePlayer)) + " is to move");
    return true;
  }
  // MoveNr + 1 is the slot the new position goes into, so it has to stay below MAX_HISTORY.
  if (c.Game.MoveNr + 1 >= MAX_HISTORY) {
    refusal = Failure("not_now", "The game history is full!");
    return true;
  }
  return false;
}

// Records the half-move that the caller wrote into the next position.
void CommitHalfMove(ProtocolContext& c, const Move& move, const HalfMoveFacts& facts) {
  // SearchDepth is left as it is, so after the front end's reply the computer starts deepening
  // from the depth its own last half-move reached.
  GameSession& g = c.Game;
  g.History.MoveList[g.MoveNr] = move;
  g.Facts[g.MoveNr] = facts;
  ++g.MoveNr;
  // Cuts off the half-moves that a goto had stepped back over: a move played at half-move 3 of 10
  // leaves a game of 4.
  g.History.MaxMoveNr = g.MoveNr;
}

// Step back to a position of the game; the computer deepens afresh.
void GoTo(ProtocolContext& c, int moveNr) {
  // MaxMoveNr stays, so the later half-moves can still be returned to. A command that shortens the
  // game has to set it as well.
  c.Game.MoveNr = moveNr;
  c.Game.SearchDepth = 0;
}

void ForgetComputerFacts(GameSession& g) {
  // Goes by the count of the game now in the history, so it has to run after a record was read.
  // Slots past that count are filled by CommitHalfMove before they come into the game.
  for (int n = 0; n <= g.History.MaxMoveNr; ++n) g.Facts[n] = HalfMoveFacts{};
}

std::string EvaluationLine(const EvaluationReport& r) {
  char text[200];
  std::snprintf(text, sizeof text, "value %.2f exact %i move %s depth %i positions %i", r.Value,
                r.ExactFlag, r.PassFlag != 0 ? "pass" : r.BestMove.c_str(), r.Depth, r.Positions);
  return text;
}

// The clock of side as a thinking time, beside the time per move.
void UseClock(const GameClock& clock, int side, ThinkingTime& time) {
  // With no clock set, time keeps what it held before the call.
  if (clock.MainTimeMs < 0) return;
  time.ClockLeftMs = clock.LeftMs[side] > 0 ? clock.LeftMs[side] : 0;
  time.MovesToGo = clock.StonesLeft[side];
}

// Takes what a move spent off the clock of side, and starts the next
// byo-yomi period when the main time or a period runs out.
void SpendClock(GameClock& clock, int side, double spentMs) {
  if (clock.MainTimeMs < 0) return;
  // With 10 s of main time left, byo-yomi of 5 s for 3 stones and 12 s spent, left falls to -2000,
  // so the side gets 5000 ms and 3 stones. The overrun is not taken off the new period. Without
  // byo-yomi the clock stays at 0.
  int left = clock.LeftMs[side] - static_cast<int>(spentMs);
  // The last stone of a period ends it even when time remains: setting left to 0 makes the next
  // test start a fresh period, so unused time is not carried over. In the main time StonesLeft is
  // 0 and nothing is counted.
  if (clock.StonesLeft[side] > 0 && --clock.StonesLeft[side] == 0) left = 0;
  if (left <= 0 && clock.ByoYomiMs > 0) {
    left = clock.ByoYomiMs;
    clock.StonesLeft[side] = clock.ByoYomiStones;
  }
  clock.LeftMs[side] = left > 0 ? left : 0;
}

// Thinks with the reader listening, so that a stop acts at once.
template <typename Work>
void Think(ProtocolContext& c, Work work) {
  // The line number lets the reader tell stops that came after this command from older ones. A
  // return inside work leaves just the work, so EndThinking still runs and lowers the stop flag
  // for the next command.
  c.Reader.BeginThinking(c.LineNumber);
  work();
  c.Reader.EndThinking();
}

// Step 1. The administrative commands.

Reply ProtocolVersionCommand(ProtocolContext&, const Arguments&) { return Success("2"); }
Reply NameCommand(ProtocolContext&, const Arguments&) { return Success("tessaly"); }
Reply VersionCommand(ProtocolContext&, const Arguments&) { return Success(PROGRAM_VERSION); }
// These two are declared ahead because their bodies read the COMMANDS table, which itself has to
// name them.
Reply ListCommandsCommand(ProtocolContext&, const Arguments&);
Reply KnownCommandCommand(ProtocolContext&, const Arguments&);

Reply QuitCommand(ProtocolContext& c, const Arguments&) {
  // Just sets the flag; the reply goes back like any other, and acting on the flag is left to the
  // caller.
  c.QuitFlag = true;
  return Success();
}

// A stop has done its work by the time it is answered: the reader saw it.
Reply StopCommand(ProtocolContext&, const Arguments&) { return Success(); }

// Step 2. The settings and a new game.

Reply BoardsizeCommand(ProtocolContext& c, const Arguments& a) {
  if (a.size() != 2) return WrongCount(2, a, "boardsize X Y");
  int x = 0, y = 0;
  // Both numbers are read with the full range of int, and the board's limits are tested afterwards
  // for the two together. A text that is no number gets the usage line, a number out of range gets
  // the limits.
  std::string code = ReadInteger(a[0], INT_MIN, INT_MAX, x);
  if (code.empty()) code = ReadInteger(a[1], INT_MIN, INT_MAX, y);
  if (code == "syntax_error") return Failure(code, "usage: boardsize X Y");
  if (code.empty() && (x < 1 || x > MAX_X_DIM || y < 1 || y > MAX_Y_DIM)) code = "bad_value";
  if (!code.empty())
    return Failure(code, "x_size: 1-" + std::to_string(MAX_X_DIM) + ", y_size: 1-" +
                             std::to_string(MAX_Y_DIM));
  // Written once both numbers have passed, so a refused command leaves the size and the game as
  // they were. The size has to be set before StartNewGame, which makes its start position from the
  // current shape. The game in progress is given up.
  GlobCfg.BoardXDim = x;
  GlobCfg.BoardYDim = y;
  StartNewGame(c.Game);
  return Success();
}

Reply SetupCommand(ProtocolContext&, const Arguments& a) {
  // Changes the setting alone: the game on the board goes on, and the new mode counts from the
  // next StartNewGame.
  if (a.size() != 1) return WrongCount(1, a, "setup normal|random");
  const std::string word = Lower(a[0]);
  if (word == "normal" || word == "n")
    GlobCfg.SetupMode = 0;
  else if (word == "random" || word == "r")
    GlobCfg.SetupMode = 1;
  else
    return Failure("syntax_error", "usage: setup normal|random");
  return Success();
}

Reply SeedCommand(ProtocolContext&, const Arguments& a) {
  if (a.size() != 1) return WrongCount(1, a, "seed N");
  int seed = 0;
  const std::string code = ReadInteger(a[0], 0, INT_MAX, seed);
  if (!code.empty()) return Failure(code, "seed: 0 (the clock) to " + std::to_string(INT_MAX));
  // The board is not touched, so a random start drawn earlier stays; clear_board after seed draws
  // a new one.
  ReseedRandom(seed);
  return Success();
}

Reply LevelCommand(ProtocolContext& c, const Arguments& a) {
  if (a.size() != 1) return WrongCount(1, a, "level N");
  int level = 0;
  const std::string code = ReadInteger(a[0], MIN_COMPUTER_LEVEL, INT_MAX, level);
  if (!code.empty()) return Failure(code, "level >= 0");
  // The weights live in the session and the level number in GlobCfg, so the two have to be changed
  // together. SearchDepth returns to 0 so that the next search does not begin at a depth reached
  // under the old level.
  SetLevel(level, c.Game.LevelWeights);
  GlobCfg.ComputerLevel = level;
  c.Game.SearchDepth = 0;
  return Success();
}

Reply EngineCommand(ProtocolContext&, const Arguments& a) {
  if (a.size() != 1) return WrongCount(1, a, "engine classic|strong");
  const std::string word = Lower(a[0]);
  if (word == "classic")
    GlobCfg.Engine = ENGINE_CLASSIC;
  else if (word == "strong")
    GlobCfg.Engine = ENGINE_STRONG;
  else
    return Failure("bad_value", "the engine is classic or strong");
  // Its table is made now rather than in the time of the first move.
  ChosenStrongSearcher();
  return Success();
}

Reply MoveTimeCommand(ProtocolContext&, const Arguments& a) {
  if (a.size() != 1) return WrongCount(1, a, "movetime MS");
  int ms = 0;
  const std::string code = ReadInteger(a[0], 0, INT_MAX, ms);
  if (!code.empty()) return Failure(code, "movetime: milliseconds >= 0 (0: the level rules)");
  GlobCfg.MoveTimeMs = ms;
  return Success();
}

// Seconds as the clock commands give them, in milliseconds.
constexpr int MAX_CLOCK_SECONDS = INT_MAX / 1000;

// Whole seconds as the Go Text Protocol gives them, or with up to three
// decimals, for clocks shorter than a second. Returns "" or the failure's
// code, as ReadInteger.
std::string ReadSeconds(const std::string& text, int& ms) {
  const size_t dot = text.find('.');
  // Without a dot, substr(0, npos) takes the whole text and the fraction counts as "000".
  const std::string whole = text.substr(0, dot);
  const std::string digits = dot == std::string::npos ? "000" : text.substr(dot + 1);
  // Refuses "3." with nothing after the dot, as well as a fourth decimal. At most three digits
  // also means that stoll below cannot overflow.
  if (digits.empty() || digits.size() > 3 ||
      digits.find_first_not_of("0123456789") != std::string::npos)
    return "syntax_error";
  // "-0.5" reads as a whole number the range allows.
  if (!whole.empty() && whole[0] == '-' && dot != std::string::npos) return "bad_value";
  int seconds = 0;
  // ".5" has nothing before the dot and reads as 0 seconds. An empty text has no dot either, so it
  // goes to ReadInteger as it is and fails there.
  const std::string code = ReadInteger(whole.empty() && dot != std::string::npos ? "0" : whole, 0,
                                       MAX_CLOCK_SECONDS, seconds);
  if (!code.empty()) return code;
  // Zeros are added on the right to make milliseconds: "2.5" gives "500" and 2500 ms, "2.05" gives
  // "050" and 2050 ms.
  const long long fraction = std::stoll(digits + std::string(3 - digits.size(), '0'));
  // MAX_CLOCK_SECONDS alone fits an int in milliseconds, but with a 32-bit int 2147483.999 s comes
  // to 2147483999, above INT_MAX, so the sum is made in long long and capped.
  ms = static_cast<int>(std::min<long long>(INT_MAX, 1000LL * seconds + fraction));
  return "";
}

Reply TimeSettingsCommand(ProtocolContext& c, const Arguments& a) {
  if (a.size() != 3) return WrongCount(3, a, "time_settings MAIN BYO_YOMI STONES");
  int mainMs = 0, byoYomiMs = 0, stones = 0;
  std::string code = ReadSeconds(a[0], mainMs);
  if (code.empty()) code = ReadSeconds(a[1], byoYomiMs);
  if (code.empty()) code = ReadInteger(a[2], 0, INT_MAX, stones);
  if (!code.empty()) return Failure(code, "time_settings: seconds and stones >= 0");
  GameClock& clock = c.Game.Clock;
  // Back to no clock first, so that the return for unlimited time below leaves none from an
  // earlier setting.
  clock = GameClock{};
  // Byo-yomi time without stones means no limit.
  if (byoYomiMs > 0 && stones == 0) return Success();
  clock.MainTimeMs = mainMs;
  clock.ByoYomiMs = byoYomiMs;
  clock.ByoYomiStones = stones;
  for (int side = 0; side < 2; ++side) {
    // With no main time the first byo-yomi period runs from the start: "0 30 5" gives each side
    // 30000 ms for 5 stones. "600 30 5" starts with 600000 ms and a stone count of 0, which marks
    // the main time.
    clock.LeftMs[side] = mainMs > 0 ? clock.MainTimeMs : clock.ByoYomiMs;
    clock.StonesLeft[side] = mainMs > 0 ? 0 : stones;
  }
  return Success();
}

Reply TimeLeftCommand(ProtocolContext& c, const Arguments& a) {
  if (a.size() != 3) return WrongCount(3, a, "time_left white|black SECONDS STONES");
  int side = 0;
  if (!ReadSide(a[0], side)) return Failure("syntax_error", "the colour is white or black");
  int ms = 0, stones = 0;
  std::string code = ReadSeconds(a[1], ms);
  if (code.empty()) code = ReadInteger(a[2], 0, INT_MAX, stones);
  if (!code.empty()) return Failure(code, "time_left: seconds and stones >= 0");
  GameClock& clock = c.Game.Clock;
  if (clock.MainTimeMs < 0) return Failure("not_now", "No clock: time_settings comes first");
  // Both values are taken as given, without comparing them with the periods that were set. A stone
  // count of 0 puts the side in its main time, where SpendClock counts no stones.
  clock.LeftMs[side] = ms;
  clock.StonesLeft[side] = stones;
  return Success();
}

Reply ClearBoardCommand(ProtocolContext& c, const Arguments& a) {
  if (!a.empty()) return WrongCount(0, a, "clear_board");
  StartNewGame(c.Game);
  return Success();
}

// The settings a front end shows and plays by, as the configuration file,
// the options and the commands left them: the human players and colour are
// the front end's to apply, and `computer` is the side the colour setting
// gave the computer in this game (drawn at clear_board when random).
Reply SettingsCommand(ProtocolContext& c, const Arguments& a) {
  if (!a.empty()) return WrongCount(0, a, "settings");
  // Indexed by the setting's own value, so the order of the words has to match the values of BLACK
  // and WHITE. The lookup below reads anything outside 0 to 2 as random.
  static const char* const COLOR_WORDS[3] = {"black", "white", "random"};
  const int colour =
      GlobCfg.ComputerColor >= 0 && GlobCfg.ComputerColor <= 2 ? GlobCfg.ComputerColor : 2;
  // One line of names and values. Each name has one value after it except boardsize, which has
  // two, so a reader of the line cannot simply take the words in pairs.
  std::string text = "level " + std::to_string(GlobCfg.ComputerLevel);
  text += " players " + std::to_string(GlobCfg.NumHumanPlayers);
  text += " color " + std::string(COLOR_WORDS[colour]);
  text += " computer " + std::string(c.Game.GameComputerColor == BLACK ? "black" : "white");
  text += " setup " + std::string(GlobCfg.SetupMode == 1 ? "random" : "normal");
  text +=
      " boardsize " + std::to_string(GlobCfg.BoardXDim) + " " + std::to_string(GlobCfg.BoardYDim);
  text += " engine " + std::string(GlobCfg.Engine == ENGINE_STRONG ? "strong" : "classic");
  text += " movetime " + std::to_string(GlobCfg.MoveTimeMs);
  return Success(text);
}

// Step 3. Play.

Reply PlayCommand(ProtocolContext& c, const Arguments& a) {
  if (a.size() != 2) return WrongCount(2, a, "play white|black MOVE");
  Reply refusal;
  if (RefuseHalfMove(c, a[0], refusal)) return refusal;
  const Position& p = Current(c);
  // After a goto this slot may still hold a later position of the game, so it is written only when
  // the last check has passed; a refused move leaves the game whole.
  Position& next = c.Game.History.PositionList[c.Game.MoveNr + 1];
  const bool setup = p.SetupCount != 0;
  // False throughout the setup, so a pass is refused there. In movement it splits the cases
  // cleanly: a blocked side must pass, and any other side must not.
  const bool blocked = !setup && GetNumMoves(p) == 0;
  if (Lower(a[1]) == "pass") {
    if (!blocked) return Failure("illegal_move", "A side may pass only when it cannot move");
    DoPassMove(p, next);
    CommitHalfMove(c, Move{PASS_MOVE, 0, 0, 0}, HalfMoveFacts{});
    return Success();
  }
  if (blocked) return Failure("illegal_move", "No more moves: pass is the only move");
  // The parser works on a copy, which leaves a[1] as it was typed for the comparison with form.
  std::string text = a[1];
  Move move{setup ? SETUP_MOVE : NORMAL_MOVE, 0, 0, 0};
  int distance = 0;
  MoveFault fault;
  if (GetPlayerMove(p, text, setup ? 1 : 0, move, distance, fault) != 0)
    return Failure("illegal_move", OneLine(MoveFaultText(fault)));
  // Only the notation's own form: one square in setup, source-target after.
  std::string form = SquareText(move.X, move.Y, p.YDim);
  // The target is the source plus distance steps in the move's direction, so a move from A3 over
  // two squares towards C3 is rebuilt as "A3-C3".
  if (!setup)
    form += "-" +
            SquareText(move.X + distance * xF[move.Dir], move.Y + distance * yF[move.Dir], p.YDim);
  // Comparing with the rebuilt text refuses whatever else the parser may accept. Case does not
  // matter: "a3-c3" passes.
  if (Upper(a[1]) != form)
    return Failure("syntax_error", setup ? "a placement is one square, as F3"
                                         : "a stack move is its source and target, as A3-C3");
  // A well-formed move may still break the rules, so they are asked here, before anything is
  // written to next. A placement has no distance and passes 0.
  if (MoveIsOk(p, move, setup ? 0 : distance, fault) == 0)
    return Failure("illegal_move", OneLine(MoveFaultText(fault)));
  if (setup)
    DoSetupMove(p, move, next);
  else
    DoMove(p, move, next);
  CommitHalfMove(c, move, HalfMoveFacts{});
  return Success();
}

Reply GenmoveCommand(ProtocolContext& c, const Arguments& a) {
  if (a.size() != 1) return WrongCount(1, a, "genmove white|black");
  Reply refusal;
  if (RefuseHalfMove(c, a[0], refusal)) return refusal;
  GameSession& g = c.Game;
  Position& current = Current(c);
  Position& next = g.History.PositionList[g.MoveNr + 1];
  ComputerHalfMove result;
  ComputerSettings settings;
  // Level and weights belong together, as LevelCommand sets them. StartDepth takes over the depth
  // of the computer's last half-move, or 0 after a new game, a step back or a change of level.
  settings.Level = GlobCfg.ComputerLevel;
  settings.Weights = &g.LevelWeights;
  settings.StartDepth = g.SearchDepth;
  UseChosenEngine(settings);
  const int side = current.ActivePlayer;
  UseClock(g.Clock, side, settings.Time);
  const auto begin = std::chrono::steady_clock::now();
  Think(c, [&] { result = PlayComputerHalfMove(current, settings, next); });
  // Charged before the result is looked at, so a search that was stopped without a move also costs
  // the side its time, and a stone in byo-yomi.
  SpendClock(
      g.Clock, side,
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
  // Nothing was committed, so the same side is still to move and SearchDepth keeps its old value.
  // The depth named is the one after result.Depth, the one that was broken off.
  if (result.KeptFlag == 0)
    return Failure("stopped", "Stopped during depth " + std::to_string(result.Depth + 1) +
                                  ": no move is played");
  g.SearchDepth = result.Depth;
  HalfMoveFacts facts;
  facts.ComputerFlag = 1;
  facts.Depth = result.Depth;
  facts.Positions = result.Positions;
  Move move = result.Played;
  // The kind of the computer's half-move is turned into the history's move type; whatever is
  // neither a placement nor a stack move is recorded as a pass.
  move.Type = result.Kind == COMPUTER_PLACES
                  ? SETUP_MOVE
                  : (result.Kind == COMPUTER_MOVES ? NORMAL_MOVE : PASS_MOVE);
  if (result.Kind == COMPUTER_MOVES) {
    facts.HasValue = 1;
    facts.ExactFlag = result.ExactFlag;
    // An exact result comes scaled up and is divided back to a difference in stones; an estimate
    // is kept on its own scale. ExactFlag has to be stored beside it, as the number alone does not
    // tell which it is.
    facts.Value = result.ExactFlag != 0 ? result.Value / EXACT_VALUE_SCALE : result.Value;
  }
  CommitHalfMove(c, move, facts);
  return Success(result.Kind == COMPUTER_PASSES ? "pass" : result.Text);
}

Reply UndoCommand(ProtocolContext& c, const Arguments& a) {
  if (!a.empty()) return WrongCount(0, a, "undo");
  if (c.Game.MoveNr == 0) return Failure("not_now", "There is nothing to undo!");
  GoTo(c, c.Game.MoveNr - 1);
  // GoTo leaves the length alone, so it is cut here. After a goto the later half-moves go too:
  // undo at half-move 4 of 10 leaves a game of 3.
  c.Game.History.MaxMoveNr = c.Game.MoveNr;
  return Success();
}

Reply GotoCommand(ProtocolContext& c, const Arguments& a) {
  if (a.size() != 1) return WrongCount(1, a, "goto N");
  int n = 0;
  // The bound is the end of the game, not the current position, so goto also moves forward again
  // after a step back.
  const std::string code = ReadInteger(a[0], 0, c.Game.History.MaxMoveNr, n);
  if (!code.empty())
    return Failure(code, "half-move: 0-" + std::to_string(c.Game.History.MaxMoveNr));
  GoTo(c, n);
  return Success();
}

Reply LegalMovesCommand(ProtocolContext& c, const Arguments& a) {
  if (a.size() > 1) return WrongCount(1, a, "legal_moves [SQUARE]");
  const Position& p = Current(c);
  // -1 stands for no filter; both coordinates are set together, so testing onlyX is enough.
  int onlyX = -1, onlyY = -1;
  if (a.size() == 1) {
    std::string text = a[0];
    Move square{SETUP_MOVE, 0, 0, 0};
    int distance = 0;
    MoveFault fault;
    // Read as a placement in either phase, because the argument is a single square even when
    // stacks move.
    if (GetPlayerMove(p, text, 1, square, distance, fault) != 0)
      return Failure("syntax_error", OneLine(MoveFaultText(fault)));
    // The same test of form as for play, so "f3" passes. The board need not fill its rectangle,
    // hence the further check that the square belongs to it.
    if (Upper(a[0]) != SquareText(square.X, square.Y, p.YDim) ||
        IsOnBoard(p, square.X, square.Y) == 0)
      return Failure("syntax_error", "a square of the board, as F3");
    onlyX = square.X;
    onlyY = square.Y;
  }
  std::string list;
  auto add = [&](const std::string& move) { list += (list.empty() ? "" : " ") + move; };
  // An ended game is a success with an empty list, and so is a side that has to pass. The argument
  // was checked before this, so a bad square is refused even then.
  if (IsEndPosition(p) != 0) return Success();
  if (p.SetupCount != 0) {
    for (int y = 0; y < p.YDim; ++y)
      for (int x = 0; x < p.XDim; ++x)
        if (IsOnBoard(p, x, y) != 0 && p.Board[x][y].Owner == EMPTY &&
            (onlyX < 0 || (x == onlyX && y == onlyY)))
          add(SquareText(x, y, p.YDim));
    return Success(list);
  }
  VisitStackMoves(p, [&](const Move& m) {
    // The filter looks at the source, so in movement SQUARE asks for the moves of the stack
    // standing there, not for the moves that reach it.
    if (onlyX < 0 || (m.X == onlyX && m.Y == onlyY)) add(MoveText(p, m));
    return 0;
  });
  return Success(list);
}

Reply FinalScoreCommand(ProtocolContext& c, const Arguments& a) {
  if (!a.empty()) return WrongCount(0, a, "final_score");
  int white = 0, black = 0;
  // Read before the end is tested, because the refusal quotes the current score as well.
  GetScore(Current(c), white, black);
  if (IsEndPosition(Current(c)) == 0)
    return Failure("not_now", "The game has NOT ended yet (current score: " +
                                  std::to_string(white) + ":" + std::to_string(black) + ")");
  if (white == black) return Success("0");
  // Gives the winner's letter and the margin: 10 to 7 for White is "W+3".
  return Success(white > black ? "W+" + std::to_string(white - black)
                               : "B+" + std::to_string(black - white));
}

Reply StateCommand(ProtocolContext& c, const Arguments& a) {
  if (!a.empty()) return WrongCount(0, a, "state");
  return Success(GameStateJson(c.Game));
}

// Step 4. Analysis.

// The level argument of evaluate and analyze.
bool ReadLevelArgument(const std::string& text, int& level, Reply& refusal) {
  const std::string code = ReadInteger(text, MIN_COMPUTER_LEVEL, INT_MAX, level);
  if (code.empty()) return true;
  refusal = Failure(code, "level >= 0");
  return false;
}

Reply EvaluateCommand(ProtocolContext& c, const Arguments& a) {
  if (a.size() > 1) return WrongCount(1, a, "evaluate [LEVEL]");
  // A level given as the argument holds for this call; the setting in GlobCfg is not changed.
  int level = GlobCfg.ComputerLevel;
  Reply refusal;
  if (a.size() == 1 && !ReadLevelArgument(a[0], level, refusal)) return refusal;
  EvaluationReport report;
  // SearchDepth and the recorded facts are not touched, so evaluating leaves the course of the
  // game and the next genmove's start depth as they were.
  Think(c, [&] { report = GetEvaluationInfo(Current(c), 0, level, ChosenStrongSearcher()); });
  switch (report.Status) {
    case EVALUATION_GAME_OVER:
      return Failure("game_over", "The game has already ended in this position!");
    case EVALUATION_IN_SETUP:
      return Failure("not_now", "Evaluation during setup is not availible!");
    case EVALUATION_STOPPED:
      return Failure("stopped",
                     "Evaluation stopped during depth " + std::to_string(report.Depth + 1) + ".");
    case EVALUATION_DONE:
      break;
  }
  return Success(EvaluationLine(report));
}

Reply AnalyzeCommand(ProtocolContext& c, const Arguments& a) {
  if (a.size() != 1) return WrongCount(1, a, "analyze LEVEL");
  int level = 0;
  Reply refusal;
  if (!ReadLevelArgument(a[0], level, refusal)) return refusal;
  std::string lines;
  const GameHistory& h = c.Game.History;
  Think(c, [&] {
    // Covers the whole game from the start position, n = 0, to its last position, even when a goto
    // has stepped back.
    for (int n = 0; n <= h.MaxMoveNr; ++n) {
      const EvaluationReport report =
          GetEvaluationInfo(h.PositionList[n], 0, level, ChosenStrongSearcher());
      // A stop ends the run but not the reply: the lines finished so far go out as a success,
      // unlike evaluate, which answers with a failure.
      if (report.Status == EVALUATION_STOPPED) return;
      // Positions in the setup or at the end of the game have no evaluation and are passed over,
      // so the first half-move number listed need not be 0.
      if (report.Status != EVALUATION_DONE) continue;
      lines += (lines.empty() ? "" : "\n") + ("halfmove " + std::to_string(n) + " ") +
               EvaluationLine(report);
    }
  });
  return Success(lines);
}

// Step 5. Files. The records say what went wrong on standard output; the
// reply carries it.

// A file name is the rest of the line, so that it may hold blanks (single
// ones: the framing reads any run of blanks as one).
std::string FileName(const Arguments& a) {
  std::string name;
  for (const std::string& word : a) name += (name.empty() ? "" : " ") + word;
  return name;
}

Reply FileFailure(const std::string& said, const std::string& fallback) {
  // A step that failed without printing anything still has to give a message, which is the
  // fallback.
  const std::string message = OneLine(said);
  return Failure("file_error", message.empty() ? fallback : message);
}

Reply SaveCommand(ProtocolContext& c, const Arguments& a) {
  if (a.empty()) return WrongCount(1, a, "save FILE");
  std::string name = FileName(a);
  AddExtensionToString(name, GAME_FILE_EXTENSION);
  int failed = 0;
  // The lambda hands the result out through failed, as the capture itself returns just the printed
  // text. On success that text is dropped.
  const std::string said = CaptureStandardOutput([&] { failed = SaveGame(c.Game.History, name); });
  if (failed != 0) return FileFailure(said, "Saving game failed!");
  // The name goes back as it stands after the extension step, so the front end learns which file
  // was written.
  return Success(name);
}

// Puts a game that a record replaced in force: its last position current.
Reply TakeRecordedGame(ProtocolContext& c) {
  // Without this, values and depths of the previous game would show up in the state beside the
  // half-moves of the new one. GoTo also resets SearchDepth, which belonged to that game as well.
  ForgetComputerFacts(c.Game);
  GoTo(c, c.Game.History.MaxMoveNr);
  return Success();
}

Reply LoadCommand(ProtocolContext& c, const Arguments& a) {
  if (a.empty()) return WrongCount(1, a, "load FILE");
  std::string name = FileName(a);
  AddExtensionToString(name, GAME_FILE_EXTENSION);
  int failed = 0;
  const std::string said = CaptureStandardOutput([&] { failed = LoadGame(name, c.Game.History); });
  if (failed != 0) return FileFailure(said, "Loading game failed!");
  return TakeRecordedGame(c);
}

Reply ImportCommand(ProtocolContext& c, const Arguments& a) {
  if (a.empty()) return WrongCount(1, a, "import FILE");
  // No extension is added here, unlike in save and load: the name has to be given in full.
  int failed = 0;
  const std::string said =
      CaptureStandardOutput([&] { failed = ImportGame(FileName(a), c.Game.History); });
  if (failed != 0) return FileFailure(said, "Importing game failed!");
  return TakeRecordedGame(c);
}

// Ties a command word to its handler. The handlers share one signature, even where they use
// neither argument, so that one table can hold them; a new command needs a handler and a row in
// COMMANDS.
struct ProtocolCommand {
  const char* Name;
  Handler Run;
};

// In the order list_commands gives them.
const ProtocolCommand COMMANDS[] = {
    {"protocol_version", ProtocolVersionCommand},
    {"name", NameCommand},
    {"version", VersionCommand},
    {"list_commands", ListCommandsCommand},
    {"known_command", KnownCommandCommand},
    {"quit", QuitCommand},
    {"boardsize", BoardsizeCommand},
    {"setup", SetupCommand},
    {"seed", SeedCommand},
    {"level", LevelCommand},
    {"engine", EngineCommand},
    {"movetime", MoveTimeCommand},
    {"time_settings", TimeSettingsCommand},
    {"time_left", TimeLeftCommand},
    {"clear_board", ClearBoardCommand},
    {"settings", SettingsCommand},
    {"play", PlayCommand},
    {"genmove", GenmoveCommand},
    {"undo", UndoCommand},
    {"goto", GotoCommand},
    {"legal_moves", LegalMovesCommand},
    {"final_score", FinalScoreCommand},
    {"state", StateCommand},
    {"evaluate", EvaluateCommand},
    {"analyze", AnalyzeCommand},
    {"stop", StopCommand},
    {"save", SaveCommand},
    {"load", LoadCommand},
    {"import", ImportCommand},
};

// Compares exactly, so "Play" is unknown, although argument words such as "White" may be in any
// case. The pointer leads into the constant table and stays valid for the whole run.
const ProtocolCommand* FindCommand(const std::string& name) {
  for (const ProtocolCommand& command : COMMANDS)
    if (name == command.Name) return &command;
  return nullptr;
}

Reply ListCommandsCommand(ProtocolContext&, const Arguments&) {
  // Joined by line breaks with none at the end, one name to a line, taken from the table itself so
  // that the list cannot differ from what runs.
  std::string names;
  for (const ProtocolCommand& command : COMMANDS)
    names += (names.empty() ? "" : "\n") + std::string(command.Name);
  return Success(names);
}

Reply KnownCommandCommand(ProtocolContext&, const Arguments& a) {
  if (a.size() != 1) return WrongCount(1, a, "known_command NAME");
  return Success(FindCommand(a[0]) != nullptr ? "true" : "false");
}
}  // namespace

Reply RunProtocolCommand(ProtocolContext& context, const CommandLine& command) {
  // A line holding just an id arrives with an empty Name, which matches no row and is answered as
  // an unknown command.
  const ProtocolCommand* found = FindCommand(command.Name);
  if (found == nullptr) return Failure("unknown_command", "unknown command");
  return found->Run(context, command.Arguments);
}
