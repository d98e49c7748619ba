/*
 * Turns the game's printed lines into events for the display. A finished line goes through
 * TakeChildLine, which takes off the prompts before it, then tries it as part of a board, and
 * passes on what is left as a message; ReadReport adds a second event for the wordings it knows. A
 * prompt that has no line end yet goes through TakePendingPrompt instead. ChildOutputReader keeps
 * what must last from one line to the next, so lines have to arrive in the order printed.
 */
#include "display/play/child_output.h"

#include <cstdio>
#include <cstring>

#include "rules/position.h"

namespace {
// The blank at the end is part of the prompt: text cut off before it does not match yet.
const char* const RUNNING_PROMPT = "your move: ";
const char* const STOPPED_PROMPT = "game stopped: ";

// A prompt at the start of text: its length, or 0.
size_t MatchPrompt(const std::string& text, ChildEvent& prompt) {
  int moveNr = 0, maxMoveNr = 0, used = 0;
  // The result does not count %n, so both numbers can be read though the text after them differs;
  // used then stays 0. For "Move (3/12), your move: " used is 13, and the length returned is 13 +
  // 11 = 24.
  if (std::sscanf(text.c_str(), "Move (%d/%d), %n", &moveNr, &maxMoveNr, &used) != 2 || used == 0) {
    return 0;
  }
  const char* rest = text.c_str() + used;
  int runningFlag = 0;
  size_t length = 0;
  if (std::strncmp(rest, RUNNING_PROMPT, std::strlen(RUNNING_PROMPT)) == 0) {
    runningFlag = 1;
    length = std::strlen(RUNNING_PROMPT);
  } else if (std::strncmp(rest, STOPPED_PROMPT, std::strlen(STOPPED_PROMPT)) == 0) {
    length = std::strlen(STOPPED_PROMPT);
  } else {
    return 0;
  }
  prompt = ChildEvent{CHILD_PROMPT, ""};
  prompt.MoveNr = moveNr;
  prompt.MaxMoveNr = maxMoveNr;
  prompt.RunningFlag = runningFlag;
  return static_cast<size_t>(used) + length;
}

// Looks at the first character only, so row 10 counts by its '1'.
int IsRowLine(const std::string& line) { return !line.empty() && line[0] >= '1' && line[0] <= '9'; }

int IsDashLine(const std::string& line) {
  return !line.empty() && line.find_first_not_of('-') == std::string::npos;
}

// The column letters A, B, ... in order, separated by blanks; their number.
int LetterLineColumns(const std::string& line) {
  // count is also the next letter expected: "A B C" gives 3, while "A C" gives 0, since B is due
  // after A.
  int count = 0;
  for (char ch : line) {
    if (ch == ' ') continue;
    if (ch != 'A' + count) return 0;
    ++count;
  }
  return count;
}

int StartsWith(const std::string& text, const char* prefix) {
  return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// The recognised lines beside being messages.
void ReadReport(const std::string& line, void (*emit)(void*, const ChildEvent&), void* context) {
  // This kind is only a start value: a line that matches nothing below returns before emit, as its
  // message has already gone out.
  ChildEvent event{CHILD_MESSAGE, ""};
  char text[16] = "";
  int exact = 0, depth = 0, positions = 0, white = 0, black = 0;
  double value = 0;
  if (std::sscanf(line.c_str(), "Tessaly does move: (%7[A-Z0-9-])", text) == 1 ||
      std::sscanf(line.c_str(), "Tessaly does setup move: (%7[A-Z0-9])", text) == 1) {
    event.Kind = CHILD_COMPUTER_MOVE;
    event.Text = text;
  } else if (line == "Tessaly is passing") {
    event.Kind = CHILD_COMPUTER_MOVE;
    event.Text = "PASS";
  } else if (std::sscanf(line.c_str(), "Value: %lf (Depth %d, Positions: %d)", &value, &depth,
                         &positions) == 3) {
    event.Kind = CHILD_STATUS;
  } else if (std::sscanf(line.c_str(), "ExactValue: %d  (Depth: %d, Positions: %d)", &exact, &depth,
                         &positions) == 3) {
    event.Kind = CHILD_STATUS;
    // The number was scanned into exact as an integer; it moves to value before exact is reused as
    // the flag.
    value = exact;
    exact = 1;
  } else if (std::sscanf(line.c_str(), "The exact value is %lf, best move: %7s  (depth: %d", &value,
                         text, &depth) == 3) {
    event.Kind = CHILD_EVALUATION;
    exact = 1;
  } else if (std::sscanf(line.c_str(), "The value is %lf, best move: %7s  (depth: %d", &value, text,
                         &depth) == 3) {
    event.Kind = CHILD_EVALUATION;
    exact = 0;
  } else if (std::sscanf(line.c_str(), "The game ended %d:%d", &white, &black) == 2) {
    event.Kind = CHILD_RESULT;
  } else if (StartsWith(line, "Loading game from file: ") ||
             StartsWith(line, "Board dimensions changed to ") ||
             line == "Game was successfully imported.") {
    event.Kind = CHILD_NEW_RECORD;
  } else {
    return;
  }
  if (event.Kind == CHILD_EVALUATION) event.Text = text;
  event.Value = value;
  event.ExactFlag = exact;
  event.Depth = depth;
  event.Positions = positions;
  event.White = white;
  event.Black = black;
  emit(context, event);
}
}  // namespace

void ResetChildOutputReader(ChildOutputReader& reader) { reader = ChildOutputReader{}; }

int TakePendingPrompt(ChildOutputReader& reader, ChildEvent& prompt) {
  if (reader.Pending.empty() || reader.EscapeState != 0) return 0;
  const size_t length = MatchPrompt(reader.Pending, prompt);
  // The prompt must be all of Pending, otherwise more of the line is still to come. prompt may
  // have been overwritten even when 0 is returned.
  if (length == 0 || length != reader.Pending.size()) return 0;
  reader.Pending.clear();
  reader.InBoardFlag = 0;
  return 1;
}

void TakeChildLine(ChildOutputReader& reader, const std::string& whole,
                   void (*emit)(void*, const ChildEvent&), void* context) {
  // Step 1. Prompts at the start: the line the game answered a typed line
  // with follows its prompt on the same line.
  std::string line = whole;
  ChildEvent prompt;
  // Several prompts can stand before one line. They go before the blanks at the end are cut,
  // because a prompt alone on the line needs its last blank to match.
  for (size_t length; (length = MatchPrompt(line, prompt)) != 0;) {
    emit(context, prompt);
    reader.InBoardFlag = 0;
    line.erase(0, length);
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();

  // Step 2. The lines of a board, counted, then its size from the letters.
  if (reader.InBoardFlag) {
    // A row beyond MAX_Y_DIM is not counted; it ends the board below and becomes a message.
    if (IsRowLine(line) && reader.BoardRows < MAX_Y_DIM) {
      ++reader.BoardRows;
      return;
    }
    if (IsDashLine(line)) return;
    // Any other line ends the board, whether or not it holds the letters. If it does not, no board
    // is emitted and the line is read like one outside a board.
    reader.InBoardFlag = 0;
    const int columns = LetterLineColumns(line);
    if (columns > 0 && columns <= MAX_X_DIM && reader.BoardRows > 0) {
      ChildEvent board{CHILD_BOARD, ""};
      board.XDim = columns;
      board.YDim = reader.BoardRows;
      board.ActivePlayer = reader.BoardActive;
      emit(context, board);
      return;
    }
  }
  if (line == "WHITE is moving" || line == "BLACK is moving") {
    reader.InBoardFlag = 1;
    reader.BoardRows = 0;
    reader.BoardActive = line[0] == 'W' ? WHITE : BLACK;
    return;
  }

  // Step 3. Everything else is a message; some are read besides.
  if (line.empty()) return;
  // The message goes out before the event ReadReport may add for the same line.
  emit(context, ChildEvent{CHILD_MESSAGE, line});
  ReadReport(line, emit, context);
}
