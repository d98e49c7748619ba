// tessaly-display: shows the game that Tessaly mirrors over its display
// link as a live board page in any browser on this machine.

#include <signal.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>

#include "display/board_model.h"
#include "display/board_routes.h"
#include "display/game_listener.h"
#include "display/shared_board.h"
#include "display/web_server.h"

namespace {
constexpr int DEFAULT_GAME_PORT = 9998;
constexpr int DEFAULT_HTTP_PORT = 9999;
constexpr int DEFAULT_X_DIM = 11;
constexpr int DEFAULT_Y_DIM = 5;
constexpr int MAX_PORT = 65535;

const char* const USAGE =
    "Usage: tessaly-display [--game-port=N] [--http-port=N] [--board=XxY]\n"
    "  --game-port=N  port on 127.0.0.1 where the game connects (default 9998)\n"
    "  --http-port=N  port on 127.0.0.1 of the board page (default 9999)\n"
    "  --board=XxY    board size until the game shows a larger one\n"
    "                 (default 11x5, at most 15x9)\n"
    "A port of 0 takes any free port; the ports are printed at start.\n";

struct DisplayOptions {
  int GamePort = DEFAULT_GAME_PORT;
  int HttpPort = DEFAULT_HTTP_PORT;
  int XDim = DEFAULT_X_DIM;
  int YDim = DEFAULT_Y_DIM;
  int HelpFlag = 0;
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

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IOLBF, 0);
  DisplayOptions options;
  if (ParseOptions(argc, argv, options)) return 1;
  if (options.HelpFlag) {
    std::printf("%s", USAGE);
    return 0;
  }

  // Step 1. Signals: a vanished page must not kill the program, and the
  // main thread alone waits for the signal to stop.
  signal(SIGPIPE, SIG_IGN);
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  // Step 2. The board, empty until the game sends its first update.
  static BoardModel model;
  static SharedBoard shared;
  InitBoardModel(model, options.XDim, options.YDim);
  InitSharedBoard(shared, model.Shown);

  // Step 3. Both sockets, on the loopback address only.
  GameListener listener;
  if (OpenGameListener(listener, options.GamePort)) return 1;
  WebServer* web = CreateWebServer();
  AddBoardRoutes(web, shared);
  const int httpPort = BindWebServer(web, options.HttpPort);
  if (httpPort < 0) {
    DestroyWebServer(web);
    StopGameListener(listener);
    return 1;
  }
  std::printf("tessaly-display: board page at http://127.0.0.1:%d/\n", httpPort);
  std::printf("tessaly-display: waiting for the game on 127.0.0.1:%d\n", listener.Port);

  // Step 4. Serve until a stop signal; a web server that fails on its own
  // stops the program the same way.
  std::atomic<int> stoppingFlag{0};
  StartGameListener(listener, model, shared);
  std::thread webThread([web, &stoppingFlag] {
    RunWebServer(web);
    if (!stoppingFlag.load()) kill(getpid(), SIGTERM);
  });
  int received = 0;
  sigwait(&stopSignals, &received);
  stoppingFlag.store(1);

  std::printf("tessaly-display: stopping\n");
  StopWebServer(web);
  webThread.join();
  StopGameListener(listener);
  DestroyWebServer(web);
  return 0;
}
