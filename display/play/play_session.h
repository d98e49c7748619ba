#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "display/play/analysis_run.h"
#include "display/play/command_queue.h"
#include "display/play/game_state.h"
#include "display/play/reply_reader.h"
#include "display/web/request_checks.h"

// The game played from the page, on the game protocol: the page's actions
// become commands, the replies and the game's state become what the page
// shows. The session decides who plays (the protocol knows no human
// players): it asks the game for the computer's move when the computer's
// side is to move and the game runs. All of it is guarded by one lock;
// nothing under it ever waits for the game.

// The messages the page is sent, the newest last.
constexpr int MAX_KEPT_MESSAGES = 120;
// Commands waiting for their replies beyond this are refused: a flood of
// clicks gets an answer, not a queue.
constexpr int MAX_WAITING_COMMANDS = 12;
// A game whose input has not been read, or whose answer to a quick command
// has not come, for this long is shown as not answering.
constexpr long NOT_ANSWERING_MS = 2000;
// A line of the game's standard error is cut here on the page.
constexpr size_t MAX_ERROR_LINE = 200;
// From this level on the computer plays its best; below it, weaker and
// more randomly. The page's hint asks at least at this level.
constexpr int FULL_STRENGTH_LEVEL = 1000;
// The hint's level while the game's own is not known: the game's default.
constexpr int DEFAULT_HINT_LEVEL = 5000;
// The human's colour when one is drawn for each new game.
constexpr int RANDOM_COLOR = 2;

enum ChildState { CHILD_STARTING, CHILD_RUNNING, CHILD_ENDED };

// A move the side to move may play, in array coordinates (a placement has
// FromX = FromY = -1), with its text in the game's notation.
struct LegalMove {
  int FromX, FromY, ToX, ToY;
  std::string Text;
};

struct SessionMessage {
  long Id;
  std::string Text;
  int RefusedFlag;  // the game refused a command
};

struct PlaySession {
  std::mutex Mutex;

  // Step 1. The game program and the commands on their way to it.
  ChildState Child = CHILD_STARTING;
  int ExitStatus = 0;
  CommandQueue Commands;
  // How long the game's input has waited to be read, in milliseconds.
  std::function<long()> InputWaitMs;

  // Step 2. The game as its last state said, and the moves it allows.
  int KnownFlag = 0;
  int NewRecordFlag = 0;  // the next state is of another game (a load, a new game)
  GameState Game;
  int LegalFlag = 0;  // Legal belongs to the state in Game
  std::vector<LegalMove> Legal;
  // Per half-move (index n: the half-move to position n + 1): the stones of
  // each side it cut off, when the position before it was seen.
  std::vector<int> RemovedWhite, RemovedBlack;

  // Step 3. Who plays, as the page set it.
  int RunningFlag = 1;  // the computer moves when it is its turn
  int Players = 1;      // human players: 0, 1 or 2
  int HumanColor = WHITE;
  int RandomColorFlag = 0;  // a colour is drawn for each new game
  int Level = -1;           // -1 until the page sets one
  int StoppingFlag = 0;     // a stop was sent and not yet answered

  // Step 4. The hint, for the position it was asked in.
  int HintFlag = 0, HintHalfMove = 0, HintExactFlag = 0;
  int HintLevel = 0;  // the level the hint was searched at
  double HintValue = 0;
  std::string HintMove;

  // Step 5. The analysis.
  AnalysisRun Analysis;

  std::deque<SessionMessage> Messages;
  long NextMessageId = 1;
  std::string ErrorLine;  // of the game's standard error, until its line feed
};

// The options passed on to the game that name who plays and at what level
// (-players=N, -color=w|b|r and their long forms, -level=N): the game
// itself leaves the players to the front end, so the session takes them.
// Anything else, and any value the game would refuse, is left to the game.
void SessionTakeGameOptions(PlaySession& session, const std::vector<std::string>& options);

// The reply to `settings`: the level, the human players and the colour the
// game was configured with; for a random colour, the side the game drew
// for the computer. Fields the session does not know are passed over.
void SessionTakeSettings(PlaySession& session, const std::string& text);

// The game has started: its settings and its state are asked for.
void SessionChildStarted(PlaySession& session);
void SessionChildEnded(PlaySession& session, int exitStatus);

// One reply of the game.
void SessionTakeReply(PlaySession& session, const ProtocolReply& reply);
// What the game wrote on its standard error, shown line by line as
// messages however it was split.
void SessionTakeErrors(PlaySession& session, const std::string& text);

// An action of the page. Returns the HTTP status: 200 when it was taken
// (message says what happens), else 409 (not now), 429 (too many waiting)
// or 400, with the reason in message.
int SessionAction(PlaySession& session, const PageAction& action, std::string& message);

// The player may click a move: the game waits, runs and has offered its
// moves, and the side to move is a human's. A running game plays on from
// wherever it is (after an undo, from an earlier half-move, whose later
// ones the next half-move drops); a stepped through one is stopped.
int SessionHumanToMove(const PlaySession& session);

// The session as the page reads it, a JSON object; the caller holds the
// lock.
std::string SessionJsonLocked(PlaySession& session);

// A square or a move in the game's notation ("C5", "A3-C3", "pass") on a
// board of yDim rows: 1 with the array coordinates (-1 for a missing
// source, and for both ends of a pass), else 0.
int ReadNotation(const std::string& text, int xDim, int yDim, LegalMove& move);
