#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <string>

#include "display/play/reply_reader.h"

// The commands sent to the game and not yet answered, oldest first, each
// with what its reply is for. The game answers every command in its turn,
// one reply each, and each command carries an id that its reply repeats,
// so that replies and commands can never slip out of step.

enum CommandPurpose {
  FOR_NOTHING,         // only a failure is shown, as a message
  FOR_STATE,           // the state line: the page's view of the game
  FOR_LEGAL_MOVES,     // the moves the side to move may play
  FOR_COMPUTER_MOVE,   // the computer's half-move
  FOR_HINT,            // an evaluation of the current position
  FOR_ANALYSIS_VALUE,  // an evaluation of position Argument for the analysis
  FOR_ANALYSIS_SCORE,  // the score of position Argument, an end of the game
  FOR_LOAD,            // a game read from a file: a record of another game
  FOR_LEVEL,           // the level Argument, taken once the game has said yes
  FOR_NEW_GAME,        // a new game: a record of another game
  FOR_SETTINGS,        // the game's settings: who plays, at what level
  FOR_ENGINE,          // the engine Argument (1 strong), taken once the game has said yes
  FOR_MOVETIME,        // the time per move Argument, taken once the game has said yes
};

struct PendingCommand {
  long Id = 0;
  std::string Line;  // as sent, without the id
  CommandPurpose Purpose = FOR_NOTHING;
  int Argument = 0;
  std::string OkMessage;  // shown when the game says yes; none when empty
  int SearchFlag = 0;     // the game thinks before it answers
  std::chrono::steady_clock::time_point SentAt;
};

struct CommandQueue {
  long NextId = 1;
  std::deque<PendingCommand> Pending;
  // Hands a line to the game's input without waiting; 0 when taken.
  std::function<int(const std::string&)> Send;
};

// Sends "id line" and records it. Returns 0, or 1 when the game's input
// took no more (nothing is recorded then).
int QueueCommand(CommandQueue& queue, PendingCommand command);

// The command a reply answers, taken off the queue. Replies without an id,
// or with one the queue does not hold, answer nothing and return 0; the
// commands before the one answered (whose replies were lost) are dropped.
int MatchReply(CommandQueue& queue, const ProtocolReply& reply, PendingCommand& command);

// How long the command answered next has waited for its reply, in
// milliseconds, counted from the reply before it; 0 when none waits or when
// it is a search, which may take its time.
long LongestQuickWaitMs(const CommandQueue& queue, std::chrono::steady_clock::time_point now);

// The command of that purpose waiting, or nullptr.
const PendingCommand* FindPending(const CommandQueue& queue, CommandPurpose purpose);
