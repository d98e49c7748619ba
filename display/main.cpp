// tessaly-display: shows the game that Tessaly mirrors over its display
// link as a live board page in any browser on this machine.

#include <errno.h>
#include <signal.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "base/settings.h"
#include "display/log.h"
#include "display/play/child_game.h"
#include "display/play/command_channel.h"
#include "display/play/play_session.h"
#include "display/play/reply_reader.h"
#include "display/watch/board_model.h"
#include "display/watch/game_listener.h"
#include "display/watch/shared_board.h"
#include "display/web/board_routes.h"
#include "display/web/play_routes.h"
#include "display/web/play_web.h"
#include "display/web/request_checks.h"
#include "display/web/web_server.h"

namespace {
constexpr int DEFAULT_GAME_PORT = 9998;
constexpr int DEFAULT_HTTP_PORT = 9999;
// The game's standard board, unless --board names another.
constexpr int DEFAULT_X_DIM = STANDARD_BOARD.XDim;
constexpr int DEFAULT_Y_DIM = STANDARD_BOARD.YDim;
constexpr int MAX_PORT = 65535;
// How long a game may take to say goodbye, and to die of SIGTERM; how long
// its last commands may wait to be read.
constexpr int QUIT_WAIT_MS = 2000;
constexpr int TERM_WAIT_MS = 2000;
constexpr int INPUT_DRAIN_MS = 500;
// How often the page hears of a game that does not answer.
constexpr int TICK_MS = 500;

const char* const USAGE =
    "Usage: tessaly-display [--game-port=N] [--http-port=N] [--board=XxY]\n"
    "                       [--play [-- tessaly options]]\n"
    "  --game-port=N  port on 127.0.0.1 where the game connects (default 9998;\n"
    "                 none is opened with --play)\n"
    "  --http-port=N  port on 127.0.0.1 of the board page (default 9999)\n"
    "  --board=XxY    board size until the game shows a larger one\n"
    "                 (default 11x5, at most 15x9)\n"
    "  --play         start tessaly --protocol and play it from the page; the\n"
    "                 options after -- are passed to tessaly, whose settings say\n"
    "                 who plays at first (e.g. -- -level=2000 -color=b)\n"
    "A port of 0 takes any free port; the ports are printed at start.\n";

struct DisplayOptions {
  int GamePort = DEFAULT_GAME_PORT;
  int HttpPort = DEFAULT_HTTP_PORT;
  int XDim = DEFAULT_X_DIM;
  int YDim = DEFAULT_Y_DIM;
  int HelpFlag = 0;
  int PlayFlag = 0;
  std::vector<std::string> GameOptions;  // after --, for the game
};

// A decimal number from min to max filling the text up to stop (or its end).
int ReadNumber(const char*& text, char stop, int min, int max, int& value) {
  long v = 0;
  const char* p = text;
  if (*p < '0' || *p > '9') return 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    v = v * 10 + (*p - '0');
    if (v > max) return 0;
  }
  if (*p != stop || v < min) return 0;
  value = static_cast<int>(v);
  text = *p ? p + 1 : p;
  return 1;
}

int ParseOptions(int argc, char** argv, DisplayOptions& options) {
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    const char* value = nullptr;
    int ok = 0;
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-help") == 0 ||
        std::strcmp(arg, "-h") == 0) {
      options.HelpFlag = 1;
      ok = 1;
    } else if (std::strcmp(arg, "--play") == 0) {
      options.PlayFlag = 1;
      ok = 1;
    } else if (std::strcmp(arg, "--") == 0 && options.PlayFlag) {
      for (++i; i < argc; ++i) options.GameOptions.push_back(argv[i]);
      ok = 1;
    } else if (std::strncmp(arg, "--game-port=", 12) == 0) {
      value = arg + 12;
      ok = ReadNumber(value, '\0', 0, MAX_PORT, options.GamePort);
    } else if (std::strncmp(arg, "--http-port=", 12) == 0) {
      value = arg + 12;
      ok = ReadNumber(value, '\0', 0, MAX_PORT, options.HttpPort);
    } else if (std::strncmp(arg, "--board=", 8) == 0) {
      value = arg + 8;
      ok = ReadNumber(value, 'x', 1, MAX_X_DIM, options.XDim) &&
           ReadNumber(value, '\0', 1, MAX_Y_DIM, options.YDim);
    }
    if (!ok) {
      std::fflush(stdout);
      std::fprintf(stderr, "tessaly-display: bad option \"%s\"\n%s", arg, USAGE);
      return 1;
    }
  }
  return 0;
}
}  // namespace

namespace {
// The game program of --play, its input, and its output read on a thread
// of its own until it ends.
struct PlayedGame {
  PlaySession Session;
  ChildGame Child;
  CommandChannel Input;
  std::thread Reader;
  char Token[RUN_TOKEN_CHARS + 1] = "";
};

void ReadPlayedGame(PlayedGame& game, SharedBoard& shared) {
  PlaySession& session = game.Session;
  ReplyReader replies;
  std::vector<ProtocolReply> done;
  const int status = ReadChildGame(
      game.Child,
      [&](const char* data, size_t size) {
        done.clear();
        FeedReplies(replies, data, size, done);
        if (done.empty()) return;
        {
          std::lock_guard<std::mutex> lock(session.Mutex);
          for (const ProtocolReply& reply : done) SessionTakeReply(session, reply);
        }
        PublishSession(session, shared);
      },
      [&](const char* data, size_t size) {
        {
          std::lock_guard<std::mutex> lock(session.Mutex);
          SessionTakeErrors(session, std::string(data, size));
        }
        PublishSession(session, shared);
      });
  // Ended first, reaped afterwards, under the lock that a signal is sent
  // under: the process id is the game's until then.
  {
    std::lock_guard<std::mutex> lock(session.Mutex);
    SessionChildEnded(session, status);
    ReapChildGame(game.Child);
  }
  PublishSession(session, shared);
  LogMessage("the game program ended (exit status %d)", status);
}

int StartPlayedGame(PlayedGame& game, const DisplayOptions& options, SharedBoard& shared) {
  std::vector<std::string> arguments = {"--protocol"};
  arguments.insert(arguments.end(), options.GameOptions.begin(), options.GameOptions.end());
  std::string error;
  if (StartChildGame(FindGameProgram(), arguments, game.Child, error)) {
    LogMessage("%s", error.c_str());
    return 1;
  }
  StartCommandChannel(game.Input, game.Child.InputFd);
  game.Child.InputFd = -1;
  PlaySession& session = game.Session;
  {
    std::lock_guard<std::mutex> lock(session.Mutex);
    session.Commands.Send = [&game](const std::string& line) {
      return SendCommandLine(game.Input, line);
    };
    session.InputWaitMs = [&game] { return CommandChannelWaitMs(game.Input); };
    SessionTakeGameOptions(session, options.GameOptions);
    SessionChildStarted(session);
  }
  PublishSession(session, shared);
  game.Reader = std::thread([&game, &shared] { ReadPlayedGame(game, shared); });
  return 0;
}

int ChildHasEnded(PlaySession& session) {
  std::lock_guard<std::mutex> lock(session.Mutex);
  return session.Child == CHILD_ENDED;
}

int WaitForEnd(PlaySession& session, int timeoutMs) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!ChildHasEnded(session)) {
    if (std::chrono::steady_clock::now() > until) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return 1;
}

// Closing the display ends the game with the quit command and the end of
// its input; a game that does not end by itself is stopped by signal.
void EndPlayedGame(PlayedGame& game) {
  if (!game.Reader.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(game.Session.Mutex);
    if (game.Session.Child != CHILD_ENDED) SendCommandLine(game.Input, "quit");
  }
  CloseCommandChannel(game.Input, INPUT_DRAIN_MS);
  for (int killFlag = 0; killFlag <= 1; ++killFlag) {
    if (WaitForEnd(game.Session, killFlag ? TERM_WAIT_MS : QUIT_WAIT_MS)) break;
    std::lock_guard<std::mutex> lock(game.Session.Mutex);
    if (game.Session.Child != CHILD_ENDED) SignalChildGame(game.Child, killFlag);
  }
  game.Reader.join();
}

// Waits for a stop signal; meanwhile the page is told now and then how
// long the game has not answered.
void WaitForStop(const sigset_t& stopSignals, PlayedGame* played, SharedBoard& shared) {
  const timespec tick = {0, TICK_MS * 1000000L};
  for (;;) {
    if (sigtimedwait(&stopSignals, nullptr, &tick) >= 0) return;
    if (errno != EAGAIN && errno != EINTR) return;
    if (played != nullptr) PublishSession(played->Session, shared);
  }
}
}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IOLBF, 0);
  DisplayOptions options;
  if (ParseOptions(argc, argv, options)) return 1;
  if (options.HelpFlag) {
    std::printf("%s", USAGE);
    return 0;
  }

  // Step 1. Signals: a vanished page or game must not kill the program,
  // and the main thread alone waits for the signal to stop.
  signal(SIGPIPE, SIG_IGN);
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // The terminal closing too: the game, in a process group of its own, is
  // not told by the terminal and must be ended from here.
  sigaddset(&stopSignals, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  // Step 2. The board, empty until the game sends its first update; when
  // the display plays, the session that plays the game, and the token
  // that the page's requests must carry.
  static BoardModel model;
  static SharedBoard shared;
  static PlayedGame played;
  InitBoardModel(model, options.XDim, options.YDim);
  InitSharedBoard(shared, model.Shown);
  if (options.PlayFlag && MakeRunToken(played.Token)) {
    LogMessage("no random bytes for the page's token; not playing");
    return 1;
  }

  // Step 3. The sockets, on the loopback address only. A display that
  // plays shows only the game it started: it listens on no game port.
  GameListener listener;
  if (!options.PlayFlag && OpenGameListener(listener, options.GamePort)) return 1;
  WebServer* web = CreateWebServer();
  AddBoardRoutes(web, shared);
  // Host must name the port bound, known once bound and before serving.
  static int boundPort = 0;
  AddPlayRoutes(web, shared, options.PlayFlag ? &played.Session : nullptr,
                options.PlayFlag ? played.Token : nullptr, &boundPort);
  const int httpPort = BindWebServer(web, options.HttpPort);
  boundPort = httpPort;
  if (httpPort < 0) {
    DestroyWebServer(web);
    if (!options.PlayFlag) StopGameListener(listener);
    return 1;
  }
  if (options.PlayFlag) {
    std::printf("tessaly-display: board page at http://127.0.0.1:%d/?token=%s\n", httpPort,
                played.Token);
  } else {
    std::printf("tessaly-display: board page at http://127.0.0.1:%d/\n", httpPort);
    std::printf("tessaly-display: waiting for the game on 127.0.0.1:%d\n", listener.Port);
  }

  // Step 4. Serve until a stop signal; a web server that fails on its own
  // stops the program the same way. The game, when played, starts once the
  // page can follow it.
  std::atomic<int> stoppingFlag{0};
  if (!options.PlayFlag) StartGameListener(listener, model, shared);
  std::thread webThread([web, &stoppingFlag] {
    RunWebServer(web);
    if (!stoppingFlag.load()) kill(getpid(), SIGTERM);
  });
  int failed = 0;
  if (options.PlayFlag && StartPlayedGame(played, options, shared)) {
    failed = 1;
  } else {
    WaitForStop(stopSignals, options.PlayFlag ? &played : nullptr, shared);
  }
  stoppingFlag.store(1);

  std::printf("tessaly-display: stopping\n");
  EndPlayedGame(played);
  StopWebServer(web);
  webThread.join();
  if (!options.PlayFlag) StopGameListener(listener);
  DestroyWebServer(web);
  return failed;
}
