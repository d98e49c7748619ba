#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include "display/board_model.h"
#include "display/child_output.h"
#include "display/game_record.h"
#include "display/request_checks.h"

// The game played from the page: what the link shows (the game record),
// what the game prints (prompts, messages, values), and the lines the page
// asks for, sent to the game one at a time, each only when the game waits
// for a line. All of it is guarded by one lock, so that two tabs never
// interleave inside a command.

// Lines waiting for the game beyond this are refused: a flood of clicks
// gets an answer, not a queue.
constexpr int MAX_QUEUED_LINES = 6;
// The messages the page is sent, the newest last.
constexpr int MAX_KEPT_MESSAGES = 120;
// The worst half-moves the analysis marks for each side.
constexpr int WORST_PER_SIDE = 3;
// The human's colour when the game draws it for each new game.
constexpr int RANDOM_COLOR = 2;

enum ChildState { CHILD_STARTING, CHILD_RUNNING, CHILD_ENDED };

enum AnalysisState { ANALYSIS_IDLE, ANALYSIS_RUNNING, ANALYSIS_DONE };

struct MarkedHalfMove {
  int MoveNr;  // the half-move from position MoveNr - 1 to MoveNr
  int Side;
  double Drop;  // how much the side lost by it, in the analysis' values
};

struct GameDriver {
  std::mutex Mutex;

  // Step 1. The game program.
  ChildState Child = CHILD_STARTING;
  int ExitStatus = 0;
  std::function<int(const std::string&)> WriteLine;  // to the game; 0 when written

  // Step 2. What the game printed.
  ChildOutputReader Output;
  int WaitingFlag = 0;  // the game has prompted and no line was sent since
  int PromptMoveNr = 0, PromptMaxMoveNr = 0, RunningFlag = 0;
  int XDim = 0, YDim = 0;                           // from the last board printed; 0 before
  int PrintedActive = WHITE;                        // side to move in that board
  int Level = -1, Players = -1, Highlighting = -1;  // -1 until the game said
  // WHITE or BLACK when one human plays, as the game said, or RANDOM_COLOR
  // once the player asked for a colour drawn at each new game.
  int HumanColor = -1;
  std::deque<std::pair<long, std::string>> Messages;
  long NextMessageId = 1;
  std::string PendingComputerMove;  // reported, its value not yet placed
  int PendingValueFlag = 0;
  double PendingValue = 0;
  int PendingExactFlag = 0;

  // Step 3. What the link showed.
  GameRecord Record;
  DisplayBoard Board;
  int BoardFlag = 0;

  // Step 4. Lines for the game, each with what its answer is for: nothing
  // in particular, the hint, or the analysis of one position.
  std::deque<std::pair<std::string, int>> Queue;
  int Expecting = -1;  // the tag of the last line sent, until the next prompt
  int HintFlag = 0, HintMoveNr = 0, HintExactFlag = 0;
  double HintValue = 0;
  std::string HintText;

  // Step 5. The analysis: every position from First to Last, evaluated at
  // Level, then back to where the game was.
  AnalysisState Analysis = ANALYSIS_IDLE;
  int AnalysisLevel = 0, AnalysisFirst = 0, AnalysisLast = 0, AnalysisCursor = 0;
  int AnalysisExpectFlag = 0;  // an /evaluate for the cursor was sent
  int AnalysisReturnMoveNr = 0, AnalysisReturnRunningFlag = 0;
  int AnalysisDone = 0;
  // A walk is an analysis without evaluations: after a load or an import
  // the game is stepped through once, so that the record learns every
  // half-move of it (the link shows only the position loaded).
  int WalkFlag = 0;
  int WalkWantedFlag = 0;
  MarkedHalfMove Worst[2 * WORST_PER_SIDE];
  int NumWorst = 0;
};

void InitGameDriver(GameDriver& driver, int xDim, int yDim);

// The game's output and error stream, as read.
void DriverTakeOutput(GameDriver& driver, const char* data, size_t size);
void DriverTakeErrors(GameDriver& driver, const char* data, size_t size);
void DriverChildStarted(GameDriver& driver);
void DriverChildEnded(GameDriver& driver, int exitStatus);

// A finished update of the link.
void DriverTakeUpdate(GameDriver& driver, const DisplayBoard& board);

// An action of the page. Returns the HTTP status: 200 when it was taken
// (message says what happens), else 409 (not now), 429 (too many waiting)
// or 400, with the reason in message.
int DriverAction(GameDriver& driver, const PageAction& action, std::string& message);

// The driver as the page reads it, a JSON object; the second with the
// driver's lock already held.
std::string DriverJson(GameDriver& driver);
std::string DriverJsonLocked(GameDriver& driver);

// The worst half-moves of each side by the values of positions first to
// last (values[n] of position n, seen from White, valid[n] when known;
// side[n] the side to move in n). A half-move n -> n + 1 by side s loses
// value(n) - value(n + 1) seen from s. Fills out, worst first per side,
// and returns how many; only losses count.
int FindWorstHalfMoves(const double* values, const int* valid, const int* side, int first, int last,
                       MarkedHalfMove* out);
