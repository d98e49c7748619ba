/*
 * Drives a game program through queued text commands and keeps what the page shows of it. Actions
 * come in through SessionAction and answers through SessionTakeReply; both end in Advance, which
 * asks for the computer's move once nothing is pending and it is its turn. Each command carries a
 * purpose, by which TakeReply decides what to do with the answer. Commands that may change the
 * game are followed by AskState, so the board is taken from the game's own report. The analysis is
 * a chain in which one answer queues the next step.
 */
#include "display/play/play_session.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <utility>

namespace {
// Indexed by side, which relies on WHITE being 0 and BLACK being 1.
const char* const SIDE_WORDS[] = {"white", "black"};

// Ids keep growing while the oldest messages are dropped, so an id is not an index into Messages.
void AddMessage(PlaySession& s, const std::string& text, int refusedFlag) {
  s.Messages.push_back(SessionMessage{s.NextMessageId++, text, refusedFlag});
  while (s.Messages.size() > static_cast<size_t>(MAX_KEPT_MESSAGES)) s.Messages.pop_front();
}

// Queues a command together with what its answer will need: argument comes back to TakeReply, and
// okMessage is shown if the game accepts. searchFlag is set for genmove and evaluate, the commands
// that make the game search. Returns 1, with a message for the player, if the command could not be
// queued.
int Send(PlaySession& s, const std::string& line, CommandPurpose purpose, int argument = 0,
         const std::string& okMessage = std::string(), int searchFlag = 0) {
  PendingCommand command;
  command.Line = line;
  command.Purpose = purpose;
  command.Argument = argument;
  command.OkMessage = okMessage;
  command.SearchFlag = searchFlag;
  if (QueueCommand(s.Commands, std::move(command)) == 0) return 0;
  AddMessage(s, "The game does not take input.", 1);
  return 1;
}

// After every command that may change the game: its state, and what the
// side to move may play in it.
void AskState(PlaySession& s) {
  // The state must be asked first: TakeState clears LegalFlag, and TakeLegalMoves reads the
  // squares with the size of the board just taken before setting it again.
  Send(s, "state", FOR_STATE);
  Send(s, "legal_moves", FOR_LEGAL_MOVES);
}

// Players counts the humans: with 0 the computer has both sides, with 1 the side that is not
// HumanColor, with 2 neither.
int ComputerPlays(const PlaySession& s, int side) {
  return s.Players == 0 || (s.Players == 1 && side != s.HumanColor);
}

int AnalysisBusy(const PlaySession& s) { return s.Analysis.State == ANALYSIS_RUNNING; }

}  // namespace

// An empty queue means that no answer is outstanding that could still change the board, and
// LegalFlag that the moves belong to it. If the game refuses legal_moves, LegalFlag stays 0 and
// the player cannot move.
int SessionHumanToMove(const PlaySession& s) {
  return s.Child == CHILD_RUNNING && s.Commands.Pending.empty() && s.LegalFlag && s.RunningFlag &&
         s.KnownFlag && !s.Game.OverFlag && !ComputerPlays(s, s.Game.ToMove) && !AnalysisBusy(s);
}

namespace {

// The computer's turn comes once every answer is in.
void Advance(PlaySession& s) {
  // Safe to call after any event, since it returns unless all conditions hold. The genmove queued
  // below then waits in Pending itself, which keeps the next call from asking a second time.
  if (s.Child != CHILD_RUNNING || !s.Commands.Pending.empty() || !s.RunningFlag || !s.KnownFlag ||
      s.Game.OverFlag || AnalysisBusy(s) || !ComputerPlays(s, s.Game.ToMove)) {
    return;
  }
  Send(s, std::string("genmove ") + SIDE_WORDS[s.Game.ToMove], FOR_COMPUTER_MOVE, 0, "", 1);
  AskState(s);
}

// The half-moves of the setup phase that open the recorded game.
int SetupHalfMoves(const GameState& g) {
  // Counts up to the first half-move that is no placement: F3, A1, A3-C3 gives 2. That is also the
  // number of the first position after those placements.
  int n = 0;
  while (n < g.HalfMoves && IsPlacementText(g.Moves[static_cast<size_t>(n)].Move)) ++n;
  return n;
}

// The side to move in position n of the recorded game.
int SideInPosition(const GameState& g, int n) {
  if (n < g.HalfMoves) return g.Moves[static_cast<size_t>(n)].Side;
  // From here on n is the position after the last half-move. ToMove answers for it only while the
  // game stands there. With no half-moves at all, HalfMove is 0 as well and this line returns, so
  // the index n - 1 below is not negative.
  if (g.HalfMove == g.HalfMoves) return g.ToMove;
  // The movement phase begins with White; otherwise the sides take turns.
  const StateHalfMove& last = g.Moves[static_cast<size_t>(n - 1)];
  if (IsPlacementText(last.Move) && n == SetupHalfMoves(g) && !g.SetupFlag) return WHITE;
  return 1 - last.Side;
}

// A new state: when it follows the one before by one half-move, the
// stones that half-move cut off can be counted on the board before it.
void TakeState(PlaySession& s, GameState next) {
  // A reference to the old state, so the counting has to be finished before s.Game is replaced
  // further down.
  const GameState& prev = s.Game;
  const size_t n = static_cast<size_t>(next.HalfMoves);
  // Entry i belongs to half-move i. A longer record gets -1 for not counted, and a shorter one
  // loses its tail.
  s.RemovedWhite.resize(n, -1);
  s.RemovedBlack.resize(n, -1);
  // The hint holds for the position it was asked in, as long as the game
  // stays there.
  if (next.HalfMove != prev.HalfMove || next.HalfMoves != prev.HalfMoves) s.HintFlag = 0;
  // The old board must be the one the last half-move was played on: from position 7 to 8 of 8, or,
  // after going back, from position 5 of 8 to 6 of 6. A jump of several half-moves is left
  // uncounted, as the boards between were not seen.
  if (s.KnownFlag && !s.NewRecordFlag && next.HalfMoves == prev.HalfMove + 1 &&
      next.HalfMove == next.HalfMoves && next.XDim == prev.XDim && next.YDim == prev.YDim) {
    // There is a last half-move, since HalfMoves is at least 1 here and the reader has checked the
    // list against it.
    const StateHalfMove& move = next.Moves.back();
    int white = 0, black = 0;
    for (const std::string& square : move.Removed) {
      LegalMove at{};
      if (!ReadNotation(square, prev.XDim, prev.YDim, at)) continue;
      const StateCell* cell = FindStateCell(prev, at.ToX, at.ToY);
      if (cell == nullptr) continue;
      // The whole height goes to the owner of the stack; life and empty cells add to neither side.
      if (cell->Owner == WHITE) white += cell->Height;
      if (cell->Owner == BLACK) black += cell->Height;
    }
    s.RemovedWhite[n - 1] = white;
    s.RemovedBlack[n - 1] = black;
  }
  s.Game = std::move(next);
  s.KnownFlag = 1;
  s.NewRecordFlag = 0;
  // The moves in Legal belong to the position before, until the next legal_moves answer is taken.
  s.LegalFlag = 0;
}

void TakeLegalMoves(PlaySession& s, const std::string& text) {
  s.Legal.clear();
  std::istringstream words(text);
  std::string word;
  while (words >> word) {
    LegalMove move{};
    // A pass reads well but has no target, so it is left out along with unreadable words. PlayMove
    // relies on this: in the movement phase an empty list is what permits a pass.
    if (!ReadNotation(word, s.Game.XDim, s.Game.YDim, move) || move.ToX < 0) continue;
    move.Text = word;
    s.Legal.push_back(std::move(move));
  }
  s.LegalFlag = 1;
}

// "value -1.25 exact 0 move A3-C3 depth 5 positions 12345": the value and
// the move; 1 when both were there.
int ReadEvaluation(const std::string& text, double& value, int& exactFlag, std::string& move) {
  // Reads pairs of a key and an item in any order and skips keys it does not know. found collects
  // bit 1 for a readable value and bit 2 for a move, so 3 means both.
  std::istringstream words(text);
  std::string key, item;
  int found = 0;
  while (words >> key >> item) {
    if (key == "value") {
      char* end = nullptr;
      value = std::strtod(item.c_str(), &end);
      // The number must use up the whole item: "-1.25" counts, "1.5x" does not.
      found |= *end == '\0' ? 1 : 0;
    } else if (key == "exact") {
      exactFlag = item == "1" || item == "true";
    } else if (key == "move") {
      move = item;
      found |= 2;
    }
  }
  return found == 3;
}

// Step 1 of the analysis, and every step after: the next position of the
// movement phase, or back to where the game was.
void StepAnalysis(PlaySession& s) {
  AnalysisRun& a = s.Analysis;
  // Past the last position: the game goes back to where it stood, and the worst half-moves are
  // picked from the values gathered. s.Game still holds the record from before the analysis,
  // because the steps send goto without asking for the state.
  if (a.Cursor > a.Last) {
    Send(s, "goto " + std::to_string(a.ReturnTo), FOR_NOTHING);
    AskState(s);
    a.State = ANALYSIS_DONE;
    double values[MAX_HISTORY];
    int side[MAX_HISTORY];
    for (int n = 0; n < MAX_HISTORY; ++n) {
      values[n] = a.Value[n];
      // Entries beyond the record are filled with WHITE, as SideInPosition would index past the
      // end of Moves for them.
      side[n] = n <= s.Game.HalfMoves ? SideInPosition(s.Game, n) : WHITE;
    }
    a.NumWorst = FindWorstHalfMoves(values, a.ValidFlag, side, a.First, a.Last, a.Worst);
    // If the game was running before, Advance can go on with it once the answers to the commands
    // above are in.
    s.RunningFlag = a.ReturnRunningFlag;
    return;
  }
  Send(s, "goto " + std::to_string(a.Cursor), FOR_NOTHING);
  // The position travels along as the argument, so that the answer can be matched with Cursor.
  Send(s, "evaluate " + std::to_string(a.Level), FOR_ANALYSIS_VALUE, a.Cursor, "", 1);
}

// "W+3", "B+2" or "0": the stones White has more, or 1 when unreadable.
int ReadFinalScore(const std::string& text, int& whiteMore) {
  if (text == "0") {
    whiteMore = 0;
    return 0;
  }
  // At most six characters leave four digits, so the number cannot overflow: "W+3" gives 3, "B+12"
  // gives -12, and "W+" is refused for its length.
  if (text.size() < 3 || (text[0] != 'W' && text[0] != 'B') || text[1] != '+' || text.size() > 6 ||
      text.find_first_not_of("0123456789", 2) != std::string::npos) {
    return 1;
  }
  const int stones = std::atoi(text.c_str() + 2);
  whiteMore = text[0] == 'W' ? stones : -stones;
  return 0;
}

// The end of the game has no evaluation: its value is the result.
void TakeAnalysisScore(PlaySession& s, int n, const ProtocolReply& reply) {
  AnalysisRun& a = s.Analysis;
  // An answer that does not belong to the running step is ignored; it would move Cursor a second
  // time.
  if (a.State != ANALYSIS_RUNNING || n != a.Cursor) return;
  int whiteMore = 0;
  if (reply.OkFlag && ReadFinalScore(reply.Text, whiteMore) == 0 && n < MAX_HISTORY) {
    a.ValidFlag[n] = 1;
    // The score is counted for White already, so unlike an evaluation it needs no change of sign.
    a.Value[n] = OnEvaluationScale(whiteMore, 1);
    a.ExactFlag[n] = 1;
  }
  // Moves on even when the score could not be read; the position then has no value and the
  // analysis does not hang.
  ++a.Done;
  ++a.Cursor;
  StepAnalysis(s);
}

void TakeAnalysisValue(PlaySession& s, int n, const ProtocolReply& reply) {
  AnalysisRun& a = s.Analysis;
  if (a.State != ANALYSIS_RUNNING || n != a.Cursor) return;
  // Cursor stays where it is, since the position is not finished until TakeAnalysisScore has the
  // result.
  if (!reply.OkFlag && reply.Code == "game_over") {
    Send(s, "final_score", FOR_ANALYSIS_SCORE, n);
    return;
  }
  double value = 0;
  int exactFlag = 0;
  std::string move;
  if (reply.OkFlag && ReadEvaluation(reply.Text, value, exactFlag, move) && n < MAX_HISTORY) {
    const double scaled = OnEvaluationScale(value, exactFlag);
    a.ValidFlag[n] = 1;
    // An evaluation is for the side to move, while the stored values are all from White's view: a
    // scaled 2 with Black to move is kept as -2.
    a.Value[n] = SideInPosition(s.Game, n) == WHITE ? scaled : -scaled;
    a.ExactFlag[n] = exactFlag;
  }
  // Any other refusal or an unreadable answer also ends here, with ValidFlag left unset for this
  // position.
  ++a.Done;
  ++a.Cursor;
  StepAnalysis(s);
}

// A record of another game: the values, the hint and the counts of what
// was cut off belong to the old one.
void ForgetRecord(PlaySession& s) {
  s.HintFlag = 0;
  ClearAnalysis(s.Analysis);
  s.RemovedWhite.clear();
  s.RemovedBlack.clear();
  // s.Game still holds the old board until the next state arrives; this flag keeps TakeState from
  // counting the removed stones on it.
  s.NewRecordFlag = 1;
}

void TakeReply(PlaySession& s, const PendingCommand& command, const ProtocolReply& reply) {
  // Cleared on success and refusal alike, because StopSearch sends nothing while it is set.
  if (command.Purpose == FOR_COMPUTER_MOVE) s.StoppingFlag = 0;
  if (!reply.OkFlag) {
    // The analysis needs its refusals too: without them its chain of steps would end here and the
    // session would stay busy.
    if (command.Purpose == FOR_ANALYSIS_VALUE) {
      // A position that has no evaluation (the setup) is passed over.
      TakeAnalysisValue(s, command.Argument, reply);
      return;
    }
    if (command.Purpose == FOR_ANALYSIS_SCORE) {
      TakeAnalysisScore(s, command.Argument, reply);
      return;
    }
    // A game that cannot tell its settings plays by the options alone.
    if (command.Purpose == FOR_STATE || command.Purpose == FOR_LEGAL_MOVES ||
        command.Purpose == FOR_SETTINGS)
      return;
    // A computer that cannot move now is not asked again at once.
    if (command.Purpose == FOR_COMPUTER_MOVE) s.RunningFlag = 0;
    AddMessage(s, reply.Text.empty() ? "The game refused \"" + command.Line + "\"." : reply.Text,
               1);
    return;
  }
  if (!command.OkMessage.empty()) AddMessage(s, command.OkMessage, 0);
  switch (command.Purpose) {
    case FOR_STATE: {
      GameState next;
      std::string error;
      // The last good state is kept, but play stops, so that the computer is not asked to move on
      // a board that is out of date.
      if (ReadGameState(reply.Text, next, error)) {
        AddMessage(s, "The game's state could not be read: " + error, 1);
        s.RunningFlag = 0;
        return;
      }
      TakeState(s, std::move(next));
      return;
    }
    case FOR_LEGAL_MOVES:
      // The squares cannot be read without a board size, which comes with the first state.
      if (s.KnownFlag) TakeLegalMoves(s, reply.Text);
      return;
    case FOR_HINT: {
      double value = 0;
      int exactFlag = 0;
      std::string move;
      if (!ReadEvaluation(reply.Text, value, exactFlag, move)) return;
      s.HintFlag = 1;
      // Ties the hint to a position: the page gets it only while the game stands there, and
      // TakeState drops it once the position or the record's length changes.
      s.HintHalfMove = s.Game.HalfMove;
      s.HintValue = value;
      s.HintExactFlag = exactFlag;
      s.HintMove = move;
      s.HintLevel = command.Argument;
      return;
    }
    case FOR_ANALYSIS_VALUE:
      TakeAnalysisValue(s, command.Argument, reply);
      return;
    case FOR_ANALYSIS_SCORE:
      TakeAnalysisScore(s, command.Argument, reply);
      return;
    case FOR_LOAD:
    case FOR_NEW_GAME:
      // Runs before the answer to the state command sent after the load or clear_board, so the old
      // record is forgotten by the time the new one is taken.
      ForgetRecord(s);
      return;
    case FOR_LEVEL:
      // The level changes when the game has accepted it, not when the page asks.
      s.Level = command.Argument;
      return;
    case FOR_SETTINGS:
      SessionTakeSettings(s, reply.Text);
      return;
    case FOR_COMPUTER_MOVE:
    case FOR_NOTHING:
      return;
  }
}

// Commands for an action, refused as a whole when too many wait.
int Room(const PlaySession& s, int commands, std::string& message) {
  // Checked before an action sends anything, so that a goto is not queued without the state and
  // legal_moves that belong to it. Filling the queue exactly to the limit is allowed. Callers turn
  // a 0 into status 429.
  if (s.Commands.Pending.size() + static_cast<size_t>(commands) >
      static_cast<size_t>(MAX_WAITING_COMMANDS)) {
    message = "Too many actions are waiting for the game; wait for its answer.";
    return 0;
  }
  return 1;
}

int HintLevel(const PlaySession& s) {
  // A negative level means that none is known yet. Otherwise the hint uses the player's level,
  // raised to FULL_STRENGTH_LEVEL if it is lower.
  if (s.Level < 0) return DEFAULT_HINT_LEVEL;
  return s.Level < FULL_STRENGTH_LEVEL ? FULL_STRENGTH_LEVEL : s.Level;
}

// A search in progress is asked to end now.
void StopSearch(PlaySession& s) {
  // Sends one stop for a search, however often it is asked: StoppingFlag stays set until the
  // genmove is answered.
  if (FindPending(s.Commands, FOR_COMPUTER_MOVE) == nullptr || s.StoppingFlag) return;
  s.StoppingFlag = 1;
  Send(s, "stop", FOR_NOTHING);
}

int GoTo(PlaySession& s, int n, std::string& message) {
  if (!Room(s, 3, message)) return 429;
  // Must be off before the new state arrives, or Advance would let the computer play from the
  // position the player only wants to look at.
  s.RunningFlag = 0;
  StopSearch(s);
  Send(s, "goto " + std::to_string(n), FOR_NOTHING);
  AskState(s);
  message = "Going to half-move " + std::to_string(n) + ".";
  return 200;
}

// Back two half-moves, so that the same side is to move again; with an odd
// number of spaces, one more when that crosses the end of the setup, as
// White both places the last stone and makes the first stack move.
int UndoTarget(const GameState& g) {
  int n = g.HalfMove - 2;
  const int spaces = static_cast<int>(g.Cells.size());
  const int setup = SetupHalfMoves(g);
  // With 5 spaces the setup is half-moves 0 to 4, and White moves in positions 4 and 5. From
  // position 6, with Black to move, two back is 4, where White moves; one more gives 3, where
  // Black does. From position 7 the target 5 does not cross the end of the setup and stays.
  if (n >= 0 && n < setup && g.HalfMove >= setup && !g.SetupFlag && spaces % 2 == 1 &&
      setup == spaces) {
    --n;
  }
  return n < 0 ? 0 : n;
}

int StartAnalysis(PlaySession& s, int level, std::string& message) {
  // With nothing pending, s.Game is what the game really holds, and no other answer can fall
  // between the steps.
  if (!s.Commands.Pending.empty()) {
    message = "Wait until the game waits for a move, then analyse.";
    return 409;
  }
  if (!s.KnownFlag || s.Game.HalfMoves < 1) {
    message = "There is nothing to analyse yet.";
    return 409;
  }
  AnalysisRun& a = s.Analysis;
  ClearAnalysis(a);
  a.State = ANALYSIS_RUNNING;
  a.Level = level;
  // Positions of the setup phase have no evaluation: begin after them.
  a.First = SetupHalfMoves(s.Game);
  // Last is the position after the final half-move, so there is at least one to evaluate, even if
  // the record has placements alone.
  a.Last = s.Game.HalfMoves;
  a.Cursor = a.First;
  a.ReturnTo = s.Game.HalfMove;
  // Kept for the end of the run; play is off meanwhile, so the computer makes no move in a
  // position that is only being evaluated.
  a.ReturnRunningFlag = s.RunningFlag;
  s.RunningFlag = 0;
  StepAnalysis(s);
  message = "Analysing positions " + std::to_string(a.First) + " to " + std::to_string(a.Last) +
            " at level " + std::to_string(level) + ".";
  return 200;
}

int PlayMove(PlaySession& s, const PageAction& action, std::string& message) {
  // The message follows the order of likely causes: an answer still due, a finished game, a
  // stopped one, and otherwise the computer's turn.
  if (!SessionHumanToMove(s)) {
    message = !s.Commands.Pending.empty() ? "Wait for the game's answer."
              : s.Game.OverFlag           ? "The game is over."
              : !s.RunningFlag            ? "The game is stopped: Continue it first."
                                          : "It is the computer's turn.";
    return 409;
  }
  // Number is the half-move the page showed at the click; a negative one skips this check.
  if (action.Number >= 0 && action.Number != s.Game.HalfMove) {
    // The second click of a double click, or a tab that lags behind.
    message = "The game has gone on since that click; nothing was played.";
    return 409;
  }
  // Only what the game offered reaches it; a pass only when it offers
  // nothing in the movement phase.
  int offered = action.Text == "pass" && s.Legal.empty() && !s.Game.SetupFlag;
  for (const LegalMove& move : s.Legal) offered |= move.Text == action.Text;
  if (!offered) {
    message = "\"" + action.Text + "\" is not a move the game offers now.";
    return 409;
  }
  // Names the side to move from the state, so the same line serves one or two human players.
  Send(s, std::string("play ") + SIDE_WORDS[s.Game.ToMove] + " " + action.Text, FOR_NOTHING);
  AskState(s);
  message = "Sent " + action.Text + ".";
  return 200;
}

int SetHumanColor(PlaySession& s, const std::string& letter, std::string& message) {
  // Choosing "r" leaves HumanColor as it is for the game in progress; NewGame draws the next one.
  s.RandomColorFlag = letter == "r";
  if (letter == "w" || letter == "b") s.HumanColor = letter == "w" ? WHITE : BLACK;
  message = s.RandomColorFlag       ? "Your colour will be drawn for each new game."
            : s.HumanColor == WHITE ? "You play White."
                                    : "You play Black.";
  AddMessage(s, message, 0);
  return 200;
}

int NewGame(PlaySession& s, std::string& message) {
  // Room for stop, clear_board, state and legal_moves.
  if (!Room(s, 4, message)) return 429;
  StopSearch(s);
  // Drawn before play resumes, since HumanColor decides whether Advance asks the computer for the
  // first move.
  if (s.RandomColorFlag) {
    std::random_device device;
    s.HumanColor = static_cast<int>(device() & 1u) ? BLACK : WHITE;
  }
  Send(s, "clear_board", FOR_NEW_GAME, 0, "A new game.");
  AskState(s);
  s.RunningFlag = 1;
  message = "Starting a new game.";
  return 200;
}

// Returns an HTTP status and puts the text for the page into message. Most cases only queue
// commands, so 200 means that the action was accepted, not that the game has carried it out.
int DoAction(PlaySession& s, const PageAction& action, std::string& message) {
  const int n = action.Number;
  switch (action.Kind) {
    case ACTION_MOVE:
      return PlayMove(s, action, message);
    case ACTION_NEW:
      return NewGame(s, message);
    case ACTION_UNDO:
      if (!s.KnownFlag || s.Game.HalfMove < 2) {
        AddMessage(s, "There is nothing to undo!", 1);
        message = "There is nothing to undo.";
        return 200;
      }
      if (!Room(s, 3, message)) return 429;
      StopSearch(s);
      // Unlike GoTo this leaves RunningFlag alone, so that a running game goes on from the earlier
      // position.
      Send(s, "goto " + std::to_string(UndoTarget(s.Game)), FOR_NOTHING);
      AskState(s);
      message = "Taking back the last two half-moves.";
      return 200;
    case ACTION_BACK:
      // Stops at position 0; the forward case below stops at the last half-move in the same way.
      return GoTo(s, s.Game.HalfMove > n ? s.Game.HalfMove - n : 0, message);
    case ACTION_FORWARD:
      return GoTo(s,
                  s.Game.HalfMove + n < s.Game.HalfMoves ? s.Game.HalfMove + n : s.Game.HalfMoves,
                  message);
    case ACTION_GOTO:
      if (n > s.Game.HalfMoves) {
        message = "There is no half-move " + std::to_string(n) + " in this game.";
        return 400;
      }
      return GoTo(s, n, message);
    case ACTION_CONT:
      if (s.RunningFlag) {
        message = "The game is running already.";
        return 409;
      }
      if (!Room(s, 3, message)) return 429;
      // Set after the check for room, so that a refused action leaves the game stopped. The
      // computer may then move once the three answers are in.
      s.RunningFlag = 1;
      Send(s, "goto " + std::to_string(s.Game.HalfMoves), FOR_NOTHING);
      AskState(s);
      message = "Continuing from the last half-move.";
      return 200;
    case ACTION_STOP: {
      if (!s.RunningFlag) {
        message = "The game is stopped already.";
        return 409;
      }
      // Prevents the next genmove, but the one in progress still ends with a move, which the state
      // queued behind it will show.
      s.RunningFlag = 0;
      const int thinkingFlag = FindPending(s.Commands, FOR_COMPUTER_MOVE) != nullptr;
      StopSearch(s);
      message = thinkingFlag ? "The computer stopped thinking: it plays the best move of its "
                               "last completed depth, and the game is stopped."
                             : "The game is stopped.";
      return 200;
    }
    case ACTION_HINT: {
      if (!Room(s, 1, message)) return 429;
      // Below FULL_STRENGTH_LEVEL the game plays weaker on purpose; a hint
      // should be its best.
      const int level = HintLevel(s);
      // The level is sent along as the argument, so the hint shows the level it was searched at
      // even if the player's level differs.
      Send(s, "evaluate " + std::to_string(level), FOR_HINT, level, "", 1);
      message = "Asking the game for a hint at level " + std::to_string(level) + ".";
      return 200;
    }
    case ACTION_SAVE:
      if (!Room(s, 1, message)) return 429;
      // The confirmation appears when the game accepts the command; message only says that it was
      // sent.
      Send(s, "save " + action.Text, FOR_NOTHING, 0, "The game was saved as " + action.Text + ".");
      message = "Saving the game.";
      return 200;
    case ACTION_LOAD:
      if (!Room(s, 4, message)) return 429;
      StopSearch(s);
      // A loaded game stays at rest until the player continues it or starts a new one.
      s.RunningFlag = 0;
      Send(s, "load " + action.Text, FOR_LOAD, 0, "The game " + action.Text + " was loaded.");
      AskState(s);
      message = "Loading the game.";
      return 200;
    case ACTION_LEVEL:
      if (!Room(s, 1, message)) return 429;
      Send(s, "level " + std::to_string(n), FOR_LEVEL, n,
           "The level is now " + std::to_string(n) + ".");
      message = "Setting the level.";
      return 200;
    case ACTION_PLAYERS:
      // Takes effect without asking the game: the Advance that follows in SessionAction may at
      // once request a move for a side the computer has taken over.
      s.Players = n;
      message = "Human players: " + std::to_string(n) + ".";
      AddMessage(s, message, 0);
      return 200;
    case ACTION_COLOR:
      return SetHumanColor(s, action.Text, message);
    case ACTION_ANALYSE:
      return StartAnalysis(s, n, message);
  }
  message = "Unknown action.";
  return 400;
}
}  // namespace

// Reads "pass", a square or a stack move into array coordinates, with -1 for what the text does
// not have. Returns 1 if it is readable. On 0 the From part may already be filled in, so callers
// should not use move then.
int ReadNotation(const std::string& text, int xDim, int yDim, LegalMove& move) {
  move = LegalMove{-1, -1, -1, -1, std::string()};
  if (text == "pass" || text == "PASS") return 1;
  const auto square = [xDim, yDim](const char* p, int& x, int& y) {
    if (p[0] < 'A' || p[0] >= 'A' + xDim || p[1] < '1' || p[1] >= '1' + yDim) return 0;
    x = p[0] - 'A';
    // Turns the row around, as the notation counts from the bottom: with yDim 5, "C5" gives x 2, y
    // 0. This is the reverse of how ReadCells builds a cell's name.
    y = yDim - (p[1] - '0');
    return 1;
  };
  // A square alone fills in the target and leaves FromX at -1, the sign of a placement.
  if (text.size() == 2) return square(text.c_str(), move.ToX, move.ToY);
  return text.size() == 5 && text[2] == '-' && square(text.c_str(), move.FromX, move.FromY) &&
         square(text.c_str() + 3, move.ToX, move.ToY);
}

void SessionTakeGameOptions(PlaySession& s, const std::vector<std::string>& options) {
  // Options have the form -name=value. Others are skipped without a message, and a later option
  // overrides an earlier one.
  for (const std::string& option : options) {
    const size_t equals = option.find('=');
    if (equals == std::string::npos) continue;
    const std::string name = option.substr(0, equals), value = option.substr(equals + 1);
    // Ten digits fit a long long, so the comparison with INT_MAX is exact: "2147483647" is taken,
    // "2147483648" is not.
    const int digitsFlag = !value.empty() && value.size() <= 10 &&
                           value.find_first_not_of("0123456789") == std::string::npos;
    if (name == "-level" && digitsFlag && std::strtoll(value.c_str(), nullptr, 10) <= INT_MAX) {
      s.Level = static_cast<int>(std::strtol(value.c_str(), nullptr, 10));
    } else if (name == "-players" && (value == "0" || value == "1" || value == "2")) {
      s.Players = value[0] - '0';
    } else if (name == "-color" && (value == "w" || value == "white")) {
      s.HumanColor = WHITE;
      s.RandomColorFlag = 0;
    } else if (name == "-color" && (value == "b" || value == "black")) {
      s.HumanColor = BLACK;
      s.RandomColorFlag = 0;
    } else if (name == "-color" && (value == "r" || value == "random")) {
      // A colour is drawn right away so that HumanColor is usable; the game's settings may replace
      // it with the side it drew itself.
      s.RandomColorFlag = 1;
      std::random_device device;
      s.HumanColor = static_cast<int>(device() & 1u) ? BLACK : WHITE;
    }
  }
}

void SessionTakeSettings(PlaySession& s, const std::string& text) {
  std::istringstream fields(text);
  std::string key, value;
  // Reads pairs of words; unknown keys and unusable values leave the session as it was.
  while (fields >> key >> value) {
    const int digitsFlag =
        value.size() <= 10 && value.find_first_not_of("0123456789") == std::string::npos;
    if (key == "level" && digitsFlag && std::strtoll(value.c_str(), nullptr, 10) <= INT_MAX) {
      s.Level = static_cast<int>(std::strtol(value.c_str(), nullptr, 10));
    } else if (key == "players" && (value == "0" || value == "1" || value == "2")) {
      s.Players = value[0] - '0';
    } else if (key == "color" && (value == "white" || value == "black")) {
      s.HumanColor = value == "white" ? WHITE : BLACK;
      s.RandomColorFlag = 0;
    } else if (key == "color" && value == "random") {
      // The side comes from the "computer" pair, which counts only after this flag is set: "color
      // random computer white" makes the player Black.
      s.RandomColorFlag = 1;
    } else if (key == "computer" && s.RandomColorFlag && (value == "white" || value == "black")) {
      // The game drew its side for this game; the player has the other.
      s.HumanColor = value == "white" ? BLACK : WHITE;
    }
  }
}

void SessionChildStarted(PlaySession& s) {
  s.Child = CHILD_RUNNING;
  // The game's own settings (its configuration file and the options passed
  // on to it) say who plays and at what level, until the page changes them.
  Send(s, "settings", FOR_SETTINGS);
  // Queued behind the settings, so that the players and the level are in place before the first
  // Advance that finds the queue empty.
  AskState(s);
}

void SessionChildEnded(PlaySession& s, int exitStatus) {
  // A last line without a line end would otherwise be lost, and it may tell why the program ended.
  if (!s.ErrorLine.empty()) AddMessage(s, s.ErrorLine, 0);
  s.ErrorLine.clear();
  s.Child = CHILD_ENDED;
  s.ExitStatus = exitStatus;
  // These commands will get no answer now, and no analysis step can follow, so a running analysis
  // is set back to idle as well.
  s.Commands.Pending.clear();
  if (s.Analysis.State == ANALYSIS_RUNNING) s.Analysis.State = ANALYSIS_IDLE;
  AddMessage(s, "The game program ended (exit status " + std::to_string(exitStatus) + ").", 0);
}

void SessionTakeReply(PlaySession& s, const ProtocolReply& reply) {
  PendingCommand command;
  // An answer that matches no waiting command changes nothing.
  if (!MatchReply(s.Commands, reply, command)) return;
  TakeReply(s, command, reply);
  Advance(s);
}

void SessionTakeErrors(PlaySession& s, const std::string& text) {
  // Text may arrive in pieces, so ErrorLine keeps an unfinished line between calls: "ab" and then
  // "c\n" gives one message, "abc". Beyond MAX_ERROR_LINE the rest of a line is dropped, and empty
  // lines make no message.
  for (char ch : text) {
    if (ch == '\n') {
      if (!s.ErrorLine.empty()) AddMessage(s, s.ErrorLine, 0);
      s.ErrorLine.clear();
    } else if (ch != '\r' && s.ErrorLine.size() < MAX_ERROR_LINE) {
      s.ErrorLine += ch;
    }
  }
}

int SessionAction(PlaySession& s, const PageAction& action, std::string& message) {
  if (s.Child != CHILD_RUNNING) {
    message = s.Child == CHILD_ENDED ? "The game program ended." : "The game is starting.";
    return 409;
  }
  if (AnalysisBusy(s)) {
    message = "The analysis is running; wait until it is done.";
    return 409;
  }
  // Level, players and colour need no board; the other actions work from s.Game, which is empty
  // until the first state.
  if (!s.KnownFlag && action.Kind != ACTION_LEVEL && action.Kind != ACTION_PLAYERS &&
      action.Kind != ACTION_COLOR) {
    message = "Wait for the game's answer.";
    return 409;
  }
  const int status = DoAction(s, action, message);
  // Called after a refused action too; its own conditions decide whether the computer is to move.
  Advance(s);
  return status;
}
