#pragma once

#include <string>

#include "protocol/framing.h"
#include "protocol/game_session.h"
#include "protocol/input_reader.h"

// The commands of the game protocol: one table of names and handlers, each
// handler answering with a Reply that the loop frames.

struct Reply {
  bool Ok = true;
  // A failure's code word (unknown_command, syntax_error, bad_value,
  // illegal_move, wrong_side, game_over, not_now, file_error, stopped).
  std::string Code;
  std::string Text;
};

// What a command works on: the game, the reader (to think while it listens
// for a stop) and the number of the command's line.
struct ProtocolContext {
  GameSession& Game;
  InputReader& Reader;
  long long LineNumber = 0;
  bool QuitFlag = false;
};

Reply RunProtocolCommand(ProtocolContext& context, const CommandLine& command);
