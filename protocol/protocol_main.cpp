#include "protocol/protocol_main.h"

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/settings.h"
#include "base/support.h"
#include "config/config_file.h"
#include "config/options.h"
#include "engine/computer_turn.h"
#include "engine/weights.h"
#include "protocol/framing.h"
#include "protocol/game_session.h"
#include "protocol/input_reader.h"
#include "protocol/protocol_commands.h"
#include "rules/position.h"

namespace {
constexpr const char* PROTOCOL_OPTION = "--protocol";

// Step 1 of the start: the replies get standard output to themselves. They
// are written to a copy of it, and descriptor 1 itself goes to standard
// error, so that whatever else any part of the program prints there can
// never break the framing.
std::FILE* TakeStandardOutput() {
  std::fflush(stdout);
  const int copy = dup(STDOUT_FILENO);
  std::FILE* replies = copy >= 0 ? fdopen(copy, "w") : nullptr;
  if (replies == nullptr) ErrorExit("tessaly: cannot set up the protocol's output\n");
  dup2(STDERR_FILENO, STDOUT_FILENO);
  return replies;
}

// Step 2. The settings as the console reads them, without the banner.
void ReadSettings(int argc, char** argv, GameSession& game) {
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i)
    if (i == 0 || std::string(argv[i]) != PROTOCOL_OPTION) rest.push_back(argv[i]);
  rest.push_back(nullptr);
  InitData();
  CommandLineOption options[NUM_OPTIONS];
  InitOptions(options);
  SetDefaultConfiguration();
  GetOptions(options, static_cast<int>(rest.size()) - 1, rest.data());
  const CommandLineOption& config = options[OPTION_CONFIG];
  const std::string path = config.SetFlag == 1 && !config.Argument.empty()
                               ? config.Argument
                               : FindConfigFile(GlobCfg.ConfigFile);
  ReadConfigFile(path);
  ProcessOptions(options);
  InitRandom(GlobCfg.RandomSeed);
  SetLevel(GlobCfg.ComputerLevel, game.LevelWeights);
}

// False when the reply could not be written: nobody reads any more, and
// the run ends as at the end of the input rather than answering into the
// void.
bool Send(std::FILE* replies, const std::string& reply) {
  std::fputs(reply.c_str(), replies);
  return std::fflush(replies) == 0 && std::ferror(replies) == 0;
}
}  // namespace

int RunProtocol(int argc, char** argv) {
  std::FILE* replies = TakeStandardOutput();
  // The game is far too big for the stack.
  std::unique_ptr<GameSession> game(new GameSession);
  ReadSettings(argc, argv, *game);
  StartNewGame(*game);
  // The strong engine's table is made before the clock runs.
  ChosenStrongSearcher();

  // Step 3. Commands until quit or the end of the input. The reader lives
  // for the rest of the run, held by a static: its thread may still be
  // blocked in a read when the program ends.
  static InputReader* reader = new InputReader(stdin);
  InstallProtocolInterrupt();
  ProtocolContext context{*game, *reader};
  while (!context.QuitFlag) {
    const InputLine line = reader->Next();
    if (line.EndFlag) break;
    if (line.TooLong) {
      if (!Send(replies, FailureReply(-1, "syntax_error",
                                      "line too long (more than " +
                                          std::to_string(MAX_COMMAND_LINE_CHARS) + " characters)")))
        break;
      continue;
    }
    CommandLine command;
    if (!SplitCommandLine(CleanCommandLine(line.Text), command)) continue;
    if (command.Name.empty()) {
      if (!Send(replies, FailureReply(command.Id, "syntax_error", "no command after the id")))
        break;
      continue;
    }
    context.LineNumber = line.Number;
    const Reply reply = RunProtocolCommand(context, command);
    if (!Send(replies, reply.Ok ? SuccessReply(command.Id, reply.Text)
                                : FailureReply(command.Id, reply.Code, reply.Text)))
      break;
  }
  std::fflush(replies);
  return 0;
}
