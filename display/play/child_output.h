#pragma once

#include <cstddef>
#include <string>

// Reads what the game prints on its standard output when the display plays
// it through pipes. The game prints for a person: boards with colour
// sequences, prompts without a line end, reports and messages. The reader
// takes the bytes as they come, in chunks of any size, and turns them into
// events; it relies only on texts the game prints in every case:
//   - the prompt "Move (a/b), your move: " or "Move (a/b), game stopped: ",
//     printed (and flushed) just before the game reads a line, so a prompt
//     at the end of the bytes read so far means that the game waits;
//   - a board: "WHITE is moving" or "BLACK is moving", then one line per
//     row (beginning with its number), a line of dashes and the line of
//     column letters, which the reader takes the board size from;
//   - the computer's report, its status line, the result line and the
//     evaluation's answer.
// Colour sequences are dropped before anything is read. Every other line,
// and each of the recognised ones too, is a message for the page; empty
// lines and the lines of a board are not.

enum ChildEventKind {
  CHILD_PROMPT,         // MoveNr, MaxMoveNr, RunningFlag
  CHILD_MESSAGE,        // Text
  CHILD_BOARD,          // XDim, YDim, ActivePlayer
  CHILD_COMPUTER_MOVE,  // Text: "C5", "A3-C3" or "PASS"
  CHILD_STATUS,         // Value, ExactFlag, Depth, Positions
  CHILD_EVALUATION,     // Value, ExactFlag, Text (best move or PASS), Depth, Positions
  CHILD_RESULT,         // White, Black
  CHILD_NEW_RECORD,     // a load, an import or a new board size replaces the game
};

struct ChildEvent {
  ChildEventKind Kind;
  std::string Text;
  int MoveNr = 0, MaxMoveNr = 0, RunningFlag = 0;
  int XDim = 0, YDim = 0, ActivePlayer = 0;
  double Value = 0;
  int ExactFlag = 0, Depth = 0, Positions = 0;
  int White = 0, Black = 0;
};

// A line longer than this is cut; the game's longest lines are some 90
// characters.
constexpr size_t MAX_CHILD_LINE = 1024;

struct ChildOutputReader {
  std::string Pending;  // the line read so far, colour sequences removed
  int EscapeState = 0;  // inside a colour sequence: 1 after ESC, 2 after '['
  int InBoardFlag = 0;  // lines of a board follow
  int BoardRows = 0;
  int BoardActive = 0;
};

void ResetChildOutputReader(ChildOutputReader& reader);

// Feeds bytes; calls onEvent(const ChildEvent&) for each event, in order.
template <typename OnEvent>
void FeedChildOutput(ChildOutputReader& reader, const char* data, size_t size, OnEvent onEvent);

// The pieces, for the template and the tests.
void TakeChildLine(ChildOutputReader& reader, const std::string& line,
                   void (*emit)(void*, const ChildEvent&), void* context);
int TakePendingPrompt(ChildOutputReader& reader, ChildEvent& prompt);

template <typename OnEvent>
void FeedChildOutput(ChildOutputReader& reader, const char* data, size_t size, OnEvent onEvent) {
  auto emit = [](void* context, const ChildEvent& event) {
    (*static_cast<OnEvent*>(context))(event);
  };
  for (size_t i = 0; i < size; ++i) {
    const char ch = data[i];
    if (reader.EscapeState == 1) {
      reader.EscapeState = ch == '[' ? 2 : 0;
      continue;
    }
    if (reader.EscapeState == 2) {
      // A sequence ends with its final byte, '@' to '~'.
      if (ch >= '@' && ch <= '~') reader.EscapeState = 0;
      continue;
    }
    if (ch == '\x1b') {
      reader.EscapeState = 1;
    } else if (ch == '\n') {
      const std::string line = reader.Pending;
      reader.Pending.clear();
      TakeChildLine(reader, line, emit, &onEvent);
    } else if (ch != '\r' && reader.Pending.size() < MAX_CHILD_LINE) {
      reader.Pending += ch;
    }
  }
  ChildEvent prompt;
  if (TakePendingPrompt(reader, prompt)) onEvent(prompt);
}
