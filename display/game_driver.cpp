/*
 * Drives the game program through its text console and keeps the state that a page shows. Page
 * actions become command lines in a queue, and one line is sent for each prompt; the program's
 * output comes back as events that update settings, values, hint and analysis, while board updates
 * arrive separately over the link. An analysis, or the walk through a loaded game, is a chain in
 * which each prompt with an empty queue queues the next step. The public functions lock the
 * driver's mutex, except DriverJsonLocked, and the helpers rely on that lock being held.
 */
#include "display/game_driver.h"

#include <cstdio>
#include <cstring>

namespace {
// What the answer to a line is for: nothing in particular, the hint, or
// the analysis of the position with that number (ANALYSE_TAG + n).
constexpr int PLAIN_TAG = -1;
constexpr int HINT_TAG = -2;
// Being 0, this makes each tag from 0 up a position number: tag 12 marks the answer for position
// 12. The other two tags must therefore stay negative.
constexpr int ANALYSE_TAG = 0;

// Ids keep counting when old messages are dropped from the front, so an id is not used again for a
// later message.
void AddMessage(GameDriver& s, const std::string& text) {
  s.Messages.emplace_back(s.NextMessageId++, text);
  while (s.Messages.size() > static_cast<size_t>(MAX_KEPT_MESSAGES)) s.Messages.pop_front();
}

// The game answers one line at a time; the next is sent at its next prompt.
void Pump(GameDriver& s) {
  if (!s.WaitingFlag || s.Queue.empty() || s.Child != CHILD_RUNNING) return;
  const std::pair<std::string, int> line = s.Queue.front();
  s.Queue.pop_front();
  // Cleared before the write, so that a second call before the next prompt sends nothing.
  // Expecting is set first as well, since it tells what the coming answer is for.
  s.WaitingFlag = 0;
  s.Expecting = line.second;
  // WriteLine runs with the driver's mutex held, so it must not call a function that locks it. A
  // line that fails to go out has already left the queue and is not sent again.
  if (s.WriteLine && s.WriteLine(line.first) != 0) AddMessage(s, "The game does not take input.");
}

// A waiting prompt alone is not enough: the game must be running, and no queued line or analysis
// step may be about to change the position.
int HumanToMove(const GameDriver& s) {
  return s.Child == CHILD_RUNNING && s.WaitingFlag && s.RunningFlag && s.Queue.empty() &&
         s.Analysis != ANALYSIS_RUNNING;
}

// The current entry, when it is the position the game waits in.
const RecordedPosition* WaitingEntry(const GameDriver& s) {
  const RecordedPosition* entry = CurrentEntry(s.Record);
  // Prompt and board arrive by separate ways, so either may be ahead. Only when both move numbers
  // agree does the record describe the position the prompt belongs to; otherwise the result is
  // null and no moves are offered.
  if (entry == nullptr || !s.WaitingFlag || s.Record.MoveNr != s.PromptMoveNr ||
      s.Record.MaxMoveNr != s.PromptMaxMoveNr) {
    return nullptr;
  }
  return entry;
}

// A value printed for the side to move in the board printed last, as White
// sees it.
double FromWhite(const GameDriver& s, double value) {
  return s.PrintedActive == WHITE ? value : -value;
}

// The game prints an exact value as a stone difference, any other in the
// units of its evaluation, where an end of the game is worth 1000 per
// stone: values to compare and draw are all in the latter.
double OnEvaluationScale(double value, int exactFlag) { return exactFlag ? 1000.0 * value : value; }

// The computer's status line belongs to the half-move it reported; the
// link's update of that half-move may come before or after it.
void PlacePendingValue(GameDriver& s) {
  // Called both when a status line and when a link update arrives; whichever comes second finds
  // the other in place.
  if (!s.PendingValueFlag) return;
  char text[8];
  // With MaxMoveNr 12, entries 12 and 11 are tried, newest first. Entry 0 is left out because no
  // half-move leads to it.
  for (int n = s.Record.MaxMoveNr; n >= 1 && n >= s.Record.MaxMoveNr - 1; --n) {
    RecordedPosition& entry = s.Record.Entries[n];
    // An entry that has its value is passed over, so when both half-moves have the same text the
    // value goes to the one still without it.
    if (!entry.KnownFlag || !entry.InKnownFlag || entry.ValueFlag) continue;
    PlayableMoveText(entry.In.Move, s.Record.YDim, text);
    if (s.PendingComputerMove != text) continue;
    entry.ValueFlag = 1;
    entry.Value = s.PendingValue;
    entry.ValueExactFlag = s.PendingExactFlag;
    s.PendingValueFlag = 0;
    return;
  }
}

// A square of the notation on the current board, "C5"; 0 when it is none.
int ReadSquare(const GameDriver& s, const char* text, int& x, int& y) {
  // On a board with YDim 9, "C5" gives x = 2 and y = 9 - 5 = 4, since row numbers count up from
  // the bottom while y counts down from the top. Only the bounding rectangle is checked, and x and
  // y stay unset on failure.
  if (text[0] < 'A' || text[0] >= 'A' + s.Record.XDim || text[1] < '1' ||
      text[1] > '0' + s.Record.YDim) {
    return 0;
  }
  x = text[0] - 'A';
  y = s.Record.YDim - (text[1] - '0');
  return 1;
}

void ResetAnalysisValues(GameDriver& s) {
  for (RecordedPosition& entry : s.Record.Entries) entry.AnalysedFlag = 0;
  s.NumWorst = 0;
}

void FinishAnalysis(GameDriver& s) {
  // Step 1. Back to where the game was, running again if it ran.
  if (s.AnalysisLast > s.AnalysisReturnMoveNr) {
    s.Queue.emplace_back("/back " + std::to_string(s.AnalysisLast - s.AnalysisReturnMoveNr),
                         PLAIN_TAG);
  }
  if (s.AnalysisReturnRunningFlag) {
    // At the end of the record the game goes on with "/cont"; at an earlier position "/start" is
    // sent instead.
    s.Queue.emplace_back(s.AnalysisReturnMoveNr == s.AnalysisLast ? "/cont" : "/start", PLAIN_TAG);
  }
  // A walk evaluates nothing, so it goes back to idle and leaves the list of worst half-moves
  // alone.
  if (s.WalkFlag) {
    s.WalkFlag = 0;
    s.Analysis = ANALYSIS_IDLE;
    return;
  }
  s.Analysis = ANALYSIS_DONE;

  // Step 2. The half-moves that lost most.
  double values[MAX_HISTORY];
  int valid[MAX_HISTORY], side[MAX_HISTORY];
  for (int n = 0; n < MAX_HISTORY; ++n) {
    const RecordedPosition& entry = s.Record.Entries[n];
    valid[n] = entry.AnalysedFlag;
    values[n] = entry.Analysed;
    // A position the record does not know has no side to read; WHITE only fills the slot.
    side[n] = entry.KnownFlag ? entry.Pos.ActivePlayer : WHITE;
  }
  s.NumWorst = FindWorstHalfMoves(values, valid, side, s.AnalysisFirst, s.AnalysisLast, s.Worst);
}

// The game waits again during the analysis: the next position, or the end.
void StepAnalysis(GameDriver& s) {
  // The cursor is the position already handled. With a cursor of 7 and a last position of 9, steps
  // to 8 and 9 follow, and the next call finishes.
  if (s.AnalysisCursor >= s.AnalysisLast) {
    FinishAnalysis(s);
    return;
  }
  ++s.AnalysisCursor;
  s.Queue.emplace_back("/forward 1", PLAIN_TAG);
  if (s.WalkFlag) {
    // A walk step is counted when it is queued, as no evaluation will come back to count it.
    ++s.AnalysisDone;
    return;
  }
  s.Queue.emplace_back("/evaluate " + std::to_string(s.AnalysisLevel),
                       ANALYSE_TAG + s.AnalysisCursor);
}

void StoreAnalysed(GameDriver& s, int n, double fromWhite, int exactFlag, const char* best) {
  RecordedPosition& entry = s.Record.Entries[n];
  entry.AnalysedFlag = 1;
  entry.Analysed = fromWhite;
  entry.AnalysedExactFlag = exactFlag;
  std::snprintf(entry.AnalysedBest, sizeof entry.AnalysedBest, "%s", best);
  // Callers set Expecting back to PLAIN_TAG after this, or the prompt that follows would count the
  // same position again.
  ++s.AnalysisDone;
}

// Steps from the start of a loaded game to its end, where load leaves it.
void StartWalk(GameDriver& s) {
  // With no half-move recorded there is nothing to step through.
  if (s.PromptMaxMoveNr < 1) return;
  s.Analysis = ANALYSIS_RUNNING;
  s.WalkFlag = 1;
  s.AnalysisFirst = 0;
  s.AnalysisLast = s.PromptMaxMoveNr;
  s.AnalysisCursor = 0;
  s.AnalysisDone = 0;
  s.AnalysisReturnMoveNr = s.PromptMoveNr;
  s.AnalysisReturnRunningFlag = s.RunningFlag;
  // After "/back" the next prompt takes the first step; already at position 0, no such prompt
  // would come, so the step is taken here. The lines only wait in the queue, and the caller's Pump
  // sends them.
  if (s.PromptMoveNr > 0) {
    s.Queue.emplace_back("/back " + std::to_string(s.PromptMoveNr), PLAIN_TAG);
  } else {
    StepAnalysis(s);
  }
}

void TakeEvent(GameDriver& s, const ChildEvent& e) {
  switch (e.Kind) {
    case CHILD_PROMPT:
      // The prompt's numbers are stored before any step is planned, because StartWalk reads them.
      // Pump comes last so that it can send what the steps have just queued.
      s.WaitingFlag = 1;
      s.PromptMoveNr = e.MoveNr;
      s.PromptMaxMoveNr = e.MaxMoveNr;
      s.RunningFlag = e.RunningFlag;
      // An analysed position the game did not evaluate (in setup) counts
      // as done.
      if (s.Expecting >= ANALYSE_TAG) ++s.AnalysisDone;
      s.Expecting = PLAIN_TAG;
      // An empty queue means the lines of the last step are all answered. After "/back" the
      // "/evaluate" is still queued, so that prompt only lets Pump send it.
      if (s.Analysis == ANALYSIS_RUNNING && s.Queue.empty()) StepAnalysis(s);
      // A walk asked for by a load message waits for a prompt with nothing queued, and gives way
      // to an analysis that is still running.
      if (s.WalkWantedFlag && s.Analysis != ANALYSIS_RUNNING && s.Queue.empty()) {
        s.WalkWantedFlag = 0;
        StartWalk(s);
      }
      Pump(s);
      break;
    case CHILD_MESSAGE: {
      AddMessage(s, e.Text);
      int n = 0;
      // Settings are taken from the game's own wording, in both the reporting and the changing
      // form, so the driver shows what the game confirmed and not what was asked for. These texts
      // must match the console's output.
      if (std::sscanf(e.Text.c_str(), "Current Level is %d.", &n) == 1 ||
          std::sscanf(e.Text.c_str(), "The KI-playing level have been changed to %d.", &n) == 1) {
        s.Level = n;
      }
      if (std::sscanf(e.Text.c_str(), "Number of human players is %d.", &n) == 1 ||
          std::sscanf(e.Text.c_str(), "The number of human players have been changed to %d.", &n) ==
              1) {
        s.Players = n;
      }
      if (e.Text == "You are playing the WHITE stones" ||
          e.Text == "Your playing color was set to WHITE.") {
        s.HumanColor = WHITE;
      } else if (e.Text == "You are playing the BLACK stones" ||
                 e.Text == "Your playing color was set to BLACK.") {
        s.HumanColor = BLACK;
      } else if (e.Text == "Your playing color will be determined randomly in the next game.") {
        s.HumanColor = RANDOM_COLOR;
      }
      if (e.Text == "loading game was successful." || e.Text == "Game was successfully imported.") {
        s.WalkWantedFlag = 1;
      }
      if (e.Text == "Move highlighting in GUI is enabled." ||
          e.Text == "Move highlighting in GUI ENABLED") {
        s.Highlighting = 1;
      } else if (e.Text == "Move highlighting in GUI is disabled." ||
                 e.Text == "Move highlighting in GUI DISABLED") {
        s.Highlighting = 0;
      }
      break;
    }
    case CHILD_BOARD:
      s.PrintedActive = e.ActivePlayer;
      if (e.XDim != s.XDim || e.YDim != s.YDim) {
        s.XDim = e.XDim;
        s.YDim = e.YDim;
        // The link's last update may have come before the size.
        if (s.BoardFlag) TakeLinkUpdate(s.Record, s.Board, s.XDim, s.YDim, s.PrintedActive);
      }
      break;
    case CHILD_COMPUTER_MOVE:
      s.PendingComputerMove = e.Text;
      // An unplaced value of the move before must not be attached to this one.
      s.PendingValueFlag = 0;
      break;
    case CHILD_STATUS:
      // Placements evaluate nothing; their line only repeats a value.
      if (s.PendingComputerMove.size() <= 2) break;
      s.PendingValueFlag = 1;
      // Scaled first, then turned to White's view: an exact 3 printed with Black to move is stored
      // as -3000.
      s.PendingValue = FromWhite(s, OnEvaluationScale(e.Value, e.ExactFlag));
      s.PendingExactFlag = e.ExactFlag;
      PlacePendingValue(s);
      break;
    case CHILD_EVALUATION:
      // The hint keeps the value as it was printed, for the side to move and unscaled, unlike the
      // analysed values. Its position number lets the page data drop it once the game is
      // elsewhere.
      if (s.Expecting == HINT_TAG) {
        s.HintFlag = 1;
        s.HintMoveNr = s.PromptMoveNr;
        s.HintValue = e.Value;
        s.HintExactFlag = e.ExactFlag;
        // The tag range is also the array bound: a position number from MAX_HISTORY up has no
        // entry to store into.
        s.HintText = e.Text;
      } else if (s.Expecting >= ANALYSE_TAG && s.Expecting < MAX_HISTORY) {
        StoreAnalysed(s, s.Expecting, FromWhite(s, OnEvaluationScale(e.Value, e.ExactFlag)),
                      e.ExactFlag, e.Text.c_str());
        s.Expecting = PLAIN_TAG;
      }
      break;
    case CHILD_RESULT:
      // The end position has no evaluation; its value is the result.
      if (s.Expecting >= ANALYSE_TAG && s.Expecting < MAX_HISTORY) {
        // White minus Black is White's view already, so FromWhite is not applied: 20 to 17 is
        // stored as 3000, exact, without a best move.
        StoreAnalysed(s, s.Expecting, OnEvaluationScale(e.White - e.Black, 1), 1, "");
        s.Expecting = PLAIN_TAG;
      }
      break;
    case CHILD_NEW_RECORD:
      // The values and the hint belong to the old game and go at once. A running analysis keeps
      // its state, and only a finished one turns idle.
      s.Record.ForgetFlag = 1;
      s.HintFlag = 0;
      ResetAnalysisValues(s);
      if (s.Analysis == ANALYSIS_DONE) s.Analysis = ANALYSIS_IDLE;
      break;
  }
}

// Lines for an action, refused as a whole when there is no room for them.
int Enqueue(GameDriver& s, std::initializer_list<std::string> lines, int tag,
            std::string& message) {
  // The room is checked for the whole action before anything is queued, so "/stop" cannot be sent
  // without the line that was to follow it. The results follow HTTP: 200 accepted, 400 bad
  // request, 409 wrong moment, 429 queue full.
  if (s.Queue.size() + lines.size() > static_cast<size_t>(MAX_QUEUED_LINES)) {
    message = "Too many actions are waiting for the game; wait for its answer.";
    return 429;
  }
  std::string sent;
  for (const std::string& line : lines) {
    s.Queue.emplace_back(line, PLAIN_TAG);
    sent += (sent.empty() ? "" : ", ") + line;
  }
  // Only the last line carries the tag, so an answer to a line before it is not taken for the
  // result. The list must hold at least one line.
  s.Queue.back().second = tag;
  message = "Sent " + sent + ".";
  Pump(s);
  return 200;
}

int StartAnalysis(GameDriver& s, int level, std::string& message) {
  if (!s.WaitingFlag || !s.Queue.empty()) {
    message = "Wait until the game waits for a move, then analyse.";
    return 409;
  }
  if (s.PromptMaxMoveNr < 1) {
    message = "There is nothing to analyse yet.";
    return 409;
  }
  // Positions of the setup phase have no evaluation: begin after them
  // when the record knows where they end.
  int first = 0;
  // Stops at the first position past the setup. When an unknown entry comes earlier, the last
  // known one is the start, or 0 when none is known.
  for (int n = 0; n <= s.PromptMaxMoveNr; ++n) {
    const RecordedPosition& entry = s.Record.Entries[n];
    if (!entry.KnownFlag) break;
    first = n;
    if (entry.Pos.SetupCount == 0) break;
  }
  ResetAnalysisValues(s);
  s.Analysis = ANALYSIS_RUNNING;
  s.AnalysisLevel = level;
  s.AnalysisFirst = first;
  s.AnalysisLast = s.PromptMaxMoveNr;
  s.AnalysisCursor = first;
  s.AnalysisDone = 0;
  s.AnalysisReturnMoveNr = s.PromptMoveNr;
  s.AnalysisReturnRunningFlag = s.RunningFlag;
  const int at = s.PromptMoveNr;
  // With the game at 20 and the setup ending at 8, "/back 12" leads to the start. "/stop" is
  // queued only when no step is needed and the game runs.
  if (at > first) {
    s.Queue.emplace_back("/back " + std::to_string(at - first), PLAIN_TAG);
  } else if (at < first) {
    s.Queue.emplace_back("/forward " + std::to_string(first - at), PLAIN_TAG);
  } else if (s.RunningFlag) {
    s.Queue.emplace_back("/stop", PLAIN_TAG);
  }
  s.Queue.emplace_back("/evaluate " + std::to_string(level), ANALYSE_TAG + first);
  message = "Analysing positions " + std::to_string(first) + " to " +
            std::to_string(s.AnalysisLast) + " at level " + std::to_string(level) + ".";
  Pump(s);
  return 200;
}

// JSON helpers; the texts are the game's, printable ASCII in practice, but
// anything else is escaped too.
void AppendString(std::string& out, const std::string& text) {
  out += '"';
  // The unsigned type matters: a plain char may be negative for bytes from 0x80 up, which would
  // then pass for control characters.
  for (unsigned char ch : text) {
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += static_cast<char>(ch);
    } else if (ch < 0x20 || ch >= 0x7f) {
      char escaped[8];
      // Bytes from 0x7f up are not decoded; each becomes the replacement character U+FFFD, so the
      // output is plain ASCII whatever the encoding of the text.
      std::snprintf(escaped, sizeof escaped, "\\u%04x", ch < 0x20 ? ch : 0xfffd);
      out += escaped;
    } else {
      out += static_cast<char>(ch);
    }
  }
  out += '"';
}

void AppendNumber(std::string& out, double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", value);
  out += text;
}

// This and AppendBool leave a comma behind, so the caller must write another member or remove it
// before closing the object. AppendNumber and AppendString leave none.
void AppendInt(std::string& out, const char* name, int value) {
  out += '"';
  out += name;
  out += "\":";
  out += std::to_string(value);
  out += ',';
}

void AppendBool(std::string& out, const char* name, int flag) {
  out += '"';
  out += name;
  out += "\":";
  out += flag ? "true," : "false,";
}
}  // namespace

void InitGameDriver(GameDriver& driver, int xDim, int yDim) {
  std::lock_guard<std::mutex> lock(driver.Mutex);
  InitGameRecord(driver.Record, xDim, yDim);
  ClearDisplayBoard(driver.Board, xDim, yDim);
  ResetChildOutputReader(driver.Output);
  // The settings the page shows, asked the way a person would.
  driver.Queue.emplace_back("/level", PLAIN_TAG);
  driver.Queue.emplace_back("/players", PLAIN_TAG);
  driver.Queue.emplace_back("/highlighting", PLAIN_TAG);
  driver.Queue.emplace_back("/color", PLAIN_TAG);
}

void DriverTakeOutput(GameDriver& driver, const char* data, size_t size) {
  std::lock_guard<std::mutex> lock(driver.Mutex);
  FeedChildOutput(driver.Output, data, size, [&](const ChildEvent& e) { TakeEvent(driver, e); });
}

void DriverTakeErrors(GameDriver& driver, const char* data, size_t size) {
  std::lock_guard<std::mutex> lock(driver.Mutex);
  std::string line;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      if (!line.empty()) AddMessage(driver, line);
      line.clear();
    } else if (data[i] != '\r' && line.size() < MAX_CHILD_LINE) {
      line += data[i];
    }
  }
  if (!line.empty()) AddMessage(driver, line);
}

void DriverChildStarted(GameDriver& driver) {
  std::lock_guard<std::mutex> lock(driver.Mutex);
  driver.Child = CHILD_RUNNING;
  // The first prompt may have been read before this call, in which case Pump had to hold back and
  // the first line goes out now.
  Pump(driver);
}

void DriverChildEnded(GameDriver& driver, int exitStatus) {
  std::lock_guard<std::mutex> lock(driver.Mutex);
  driver.Child = CHILD_ENDED;
  driver.ExitStatus = exitStatus;
  // Without a process no prompt will come, so waiting lines are dropped and a running analysis or
  // walk is ended; otherwise both would stay pending for good.
  driver.WaitingFlag = 0;
  driver.Queue.clear();
  if (driver.Analysis == ANALYSIS_RUNNING) driver.Analysis = ANALYSIS_IDLE;
  driver.WalkFlag = 0;
  AddMessage(driver, "The game program ended (exit status " + std::to_string(exitStatus) + ").");
}

void DriverTakeUpdate(GameDriver& driver, const DisplayBoard& board) {
  std::lock_guard<std::mutex> lock(driver.Mutex);
  // The board is kept because a printed size that arrives later makes it necessary to take it in
  // again.
  driver.Board = board;
  driver.BoardFlag = 1;
  // The size the game printed wins over the link's; until one has been printed, the link's own is
  // used.
  const int xDim = driver.XDim > 0 ? driver.XDim : board.XDim;
  const int yDim = driver.YDim > 0 ? driver.YDim : board.YDim;
  TakeLinkUpdate(driver.Record, board, xDim, yDim, driver.PrintedActive);
  PlacePendingValue(driver);
}

int DriverAction(GameDriver& s, const PageAction& action, std::string& message) {
  std::lock_guard<std::mutex> lock(s.Mutex);
  if (s.Child != CHILD_RUNNING) {
    message = s.Child == CHILD_ENDED ? "The game program ended." : "The game is starting.";
    return 409;
  }
  // Actions are refused during an analysis or a walk, since their lines would mix with the planned
  // steps and move the game away from the cursor.
  if (s.Analysis == ANALYSIS_RUNNING) {
    message = s.WalkFlag ? "The loaded game is being read; wait until it is done."
                         : "The analysis is running; wait until it is done.";
    return 409;
  }
  const std::string number = std::to_string(action.Number);
  switch (action.Kind) {
    case ACTION_MOVE:
      if (!HumanToMove(s)) {
        message = !s.WaitingFlag || !s.Queue.empty() ? "Wait for the game's answer."
                                                     : "The game is stopped: Continue it first.";
        return 409;
      }
      // The page sends the move number it showed when clicked. A negative number skips this
      // comparison.
      if (action.Number >= 0 && action.Number != s.PromptMoveNr) {
        // The second click of a double click, or a tab that lags behind.
        message = "The game has gone on since that click; nothing was played.";
        return 409;
      }
      return Enqueue(s, {action.Text}, PLAIN_TAG, message);
    case ACTION_NEW:
      // A running game is stopped first, in the same action, so both lines are queued or neither
      // is.
      if (s.RunningFlag) return Enqueue(s, {"/stop", "/new"}, PLAIN_TAG, message);
      return Enqueue(s, {"/new"}, PLAIN_TAG, message);
    case ACTION_UNDO:
      return Enqueue(s, {"/undo"}, PLAIN_TAG, message);
    case ACTION_BACK:
      return Enqueue(s, {"/back " + number}, PLAIN_TAG, message);
    case ACTION_FORWARD:
      return Enqueue(s, {"/forward " + number}, PLAIN_TAG, message);
    case ACTION_GOTO: {
      const int at = s.Record.MoveNr;
      if (at < 0 || action.Number > s.Record.MaxMoveNr) {
        message = "There is no half-move " + number + " in this game.";
        return 400;
      }
      if (action.Number == at) {
        message = "The game is at half-move " + number + " already.";
        return 200;
      }
      // From half-move 12, a target of 9 gives -3 and sends "/back 3"; a target of 15 sends
      // "/forward 3".
      const int steps = action.Number - at;
      return Enqueue(
          s, {steps < 0 ? "/back " + std::to_string(-steps) : "/forward " + std::to_string(steps)},
          PLAIN_TAG, message);
    }
    case ACTION_CONT:
      return Enqueue(s, {"/cont"}, PLAIN_TAG, message);
    case ACTION_STOP:
      return Enqueue(s, {"/stop"}, PLAIN_TAG, message);
    case ACTION_HINT:
      return Enqueue(s, {"/evaluate"}, HINT_TAG, message);
    case ACTION_SAVE:
      return Enqueue(s, {"/save " + action.Text}, PLAIN_TAG, message);
    case ACTION_LOAD:
      if (s.RunningFlag) return Enqueue(s, {"/stop", "/load " + action.Text}, PLAIN_TAG, message);
      return Enqueue(s, {"/load " + action.Text}, PLAIN_TAG, message);
    case ACTION_LEVEL:
      return Enqueue(s, {"/level " + number}, PLAIN_TAG, message);
    case ACTION_PLAYERS:
      return Enqueue(s, {"/players " + number}, PLAIN_TAG, message);
    case ACTION_COLOR:
      return Enqueue(s, {"/color " + action.Text}, PLAIN_TAG, message);
    case ACTION_ANALYSE:
      return StartAnalysis(s, action.Number, message);
  }
  message = "Unknown action.";
  return 400;
}

std::string DriverJson(GameDriver& s) {
  // std::mutex is not recursive, so code that already holds the lock has to call DriverJsonLocked
  // instead.
  std::lock_guard<std::mutex> lock(s.Mutex);
  return DriverJsonLocked(s);
}

std::string DriverJsonLocked(GameDriver& s) {
  std::string out = "{";
  const char* child = s.Child == CHILD_RUNNING ? "running"
                      : s.Child == CHILD_ENDED ? "ended"
                                               : "starting";
  out += "\"child\":\"";
  out += child;
  out += "\",";
  AppendInt(out, "exitStatus", s.ExitStatus);
  AppendBool(out, "waiting", s.WaitingFlag && s.Queue.empty());
  AppendInt(out, "queued", static_cast<int>(s.Queue.size()));
  AppendBool(out, "running", s.RunningFlag);
  // The player may move once the board the game waits in has arrived too.
  AppendBool(out, "humanToMove", HumanToMove(s) && WaitingEntry(s) != nullptr);
  AppendInt(out, "level", s.Level);
  AppendInt(out, "players", s.Players);
  AppendInt(out, "highlighting", s.Highlighting);
  AppendInt(out, "humanColor", s.HumanColor);
  AppendInt(out, "xdim", s.Record.XDim);
  AppendInt(out, "ydim", s.Record.YDim);
  AppendInt(out, "moveNr", s.Record.MoveNr);
  AppendInt(out, "maxMoveNr", s.Record.MaxMoveNr);
  AppendBool(out, "finished", s.Record.FinishedFlag);
  // The spaces of the board the game prints, which may differ from the
  // display's --board: the watch view keeps only those of its own hexagon.
  out += "\"cells\":[";
  for (int y = 0; y < s.Record.YDim; ++y) {
    for (int x = 0; x < s.Record.XDim; ++x) {
      if (!IsOnBoard(x, y, s.Record.XDim, s.Record.YDim)) continue;
      const DisplayCell& cell = s.Board.Cells[x][y];
      // Off-board spaces are skipped, so neither x nor y tells which cell is first. The text ends
      // in '[' only before the first one.
      if (out.back() != '[') out += ',';
      out += "[" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(cell.Height) +
             "," + std::to_string(cell.Owner) + "," + std::to_string(cell.LifeFlag) + "]";
    }
  }
  out += "],";
  out += "\"score\":[" + std::to_string(s.Record.ScoreWhite) + "," +
         std::to_string(s.Record.ScoreBlack) + "],";

  // Step 1. The current position: phase, side, what the last half-move
  // cut off, and the moves the side to move may play now.
  const RecordedPosition* current = CurrentEntry(s.Record);
  AppendBool(out, "known", current != nullptr);
  AppendBool(out, "setup", current != nullptr && current->Pos.SetupCount != 0);
  // Without a known position, the side of the board printed last stands in.
  AppendInt(out, "active", current != nullptr ? current->Pos.ActivePlayer : s.PrintedActive);
  if (current != nullptr && current->InKnownFlag) {
    out += "\"removed\":[" + std::to_string(current->In.RemovedCount) + "," +
           std::to_string(current->In.RemovedWhite) + "," +
           std::to_string(current->In.RemovedBlack) + "],";
  }
  const RecordedPosition* waiting = WaitingEntry(s);
  int numMoves = 0;
  out += "\"moves\":[";
  // The list stays empty unless the record has caught up with the prompt and a person may play, so
  // the page cannot offer moves of an older position.
  if (waiting != nullptr && HumanToMove(s)) {
    PlayableMove moves[MAX_PLAYABLE];
    numMoves = ListPlayableMoves(waiting->Pos, moves);
    for (int i = 0; i < numMoves; ++i) {
      const PlayableMove& m = moves[i];
      if (i > 0) out += ',';
      out += "[" + std::to_string(m.FromX) + "," + std::to_string(m.FromY) + "," +
             std::to_string(m.ToX) + "," + std::to_string(m.ToY) + "]";
    }
  }
  out += "],";
  // An empty move list means a pass only here: past the setup, with the game unfinished and the
  // position the one the game waits in.
  AppendBool(out, "mustPass",
             waiting != nullptr && HumanToMove(s) && numMoves == 0 &&
                 waiting->Pos.SetupCount == 0 && !s.Record.FinishedFlag);

  // Step 2. The half-moves of the game with their values.
  out += "\"history\":[";
  char text[8];
  for (int n = 0; n <= s.Record.MaxMoveNr && n < MAX_HISTORY; ++n) {
    const RecordedPosition& e = s.Record.Entries[n];
    if (n > 0) out += ',';
    out += "{";
    AppendInt(out, "n", n);
    if (e.KnownFlag) AppendInt(out, "side", e.Pos.ActivePlayer);
    if (e.InKnownFlag) {
      PlayableMoveText(e.In.Move, s.Record.YDim, text);
      out += "\"move\":";
      AppendString(out, text);
      out += ',';
    }
    if (e.ValueFlag) {
      out += "\"value\":";
      AppendNumber(out, e.Value);
      out += ',';
      AppendBool(out, "exact", e.ValueExactFlag);
    }
    if (e.AnalysedFlag) {
      out += "\"analysed\":";
      AppendNumber(out, e.Analysed);
      out += ',';
      AppendBool(out, "analysedExact", e.AnalysedExactFlag);
    }
    AppendBool(out, "known", e.KnownFlag);
    // Removes the comma that AppendBool left, which JSON does not allow before a closing brace.
    out.pop_back();
    out += "}";
  }
  out += "],";

  // Step 3. The hint for the position it was asked in.
  if (s.HintFlag && s.HintMoveNr == s.Record.MoveNr) {
    out += "\"hint\":{\"text\":";
    AppendString(out, s.HintText);
    out += ",\"value\":";
    AppendNumber(out, s.HintValue);
    out += ",";
    AppendBool(out, "exact", s.HintExactFlag);
    int fx = 0, fy = 0, tx = 0, ty = 0;
    // Only a stack move such as "D3-F3" has five characters, with its squares at offsets 0 and 3.
    // A placement such as "C5" gets no arrow.
    if (s.HintText.size() == 5 && ReadSquare(s, s.HintText.c_str(), fx, fy) &&
        ReadSquare(s, s.HintText.c_str() + 3, tx, ty)) {
      out += "\"arrow\":[" + std::to_string(fx) + "," + std::to_string(fy) + "," +
             std::to_string(tx) + "," + std::to_string(ty) + "],";
    }
    out.pop_back();
    out += "},";
  }

  // Step 4. The analysis.
  const char* state = s.Analysis == ANALYSIS_RUNNING ? (s.WalkFlag ? "reading" : "running")
                      : s.Analysis == ANALYSIS_DONE  ? "done"
                                                     : "idle";
  out += "\"analysis\":{\"state\":\"";
  out += state;
  out += "\",";
  AppendInt(out, "level", s.AnalysisLevel);
  AppendInt(out, "first", s.AnalysisFirst);
  AppendInt(out, "last", s.AnalysisLast);
  AppendInt(out, "done", s.AnalysisDone);
  out += "\"worst\":[";
  for (int i = 0; i < s.NumWorst; ++i) {
    if (i > 0) out += ',';
    out += "{\"n\":" + std::to_string(s.Worst[i].MoveNr) +
           ",\"side\":" + std::to_string(s.Worst[i].Side) + ",\"drop\":";
    AppendNumber(out, s.Worst[i].Drop);
    out += "}";
  }
  out += "]},";

  // Step 5. The messages, oldest first.
  out += "\"messages\":[";
  for (size_t i = 0; i < s.Messages.size(); ++i) {
    if (i > 0) out += ',';
    out += "[" + std::to_string(s.Messages[i].first) + ",";
    AppendString(out, s.Messages[i].second);
    out += "]";
  }
  out += "]}";
  return out;
}

// Compares neighbouring positions in White's view. A white half-move from 2.0 to -1.5 drops 3.5; a
// black one from -1.5 to 0.5 drops 2.0 after the sign change. White's entries come first, each
// side worst first, and out must have room for WORST_PER_SIDE entries per side.
int FindWorstHalfMoves(const double* values, const int* valid, const int* side, int first, int last,
                       MarkedHalfMove* out) {
  int count = 0;
  for (int player = WHITE; player <= BLACK; ++player) {
    MarkedHalfMove worst[WORST_PER_SIDE];
    int found = 0;
    for (int n = first; n < last; ++n) {
      // Both values are needed for a difference, so a gap in the analysis leaves out the
      // half-moves on either side of it.
      if (!valid[n] || !valid[n + 1] || side[n] != player) continue;
      const double sign = player == WHITE ? 1.0 : -1.0;
      const double drop = sign * (values[n] - values[n + 1]);
      if (drop <= 0) continue;
      // Insert, keeping the worst first.
      int at = found < WORST_PER_SIDE ? found++ : WORST_PER_SIDE;
      while (at > 0 && worst[at - 1].Drop < drop) {
        if (at < WORST_PER_SIDE) worst[at] = worst[at - 1];
        --at;
      }
      // The mover is the side to move at n, but the half-move is numbered by the position it leads
      // to, n + 1.
      if (at < WORST_PER_SIDE) worst[at] = MarkedHalfMove{n + 1, player, drop};
    }
    for (int i = 0; i < found; ++i) out[count++] = worst[i];
  }
  return count;
}
