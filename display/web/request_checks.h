#pragma once

#include <cstddef>
#include <string>

// The checks every request to the playing page passes before it may touch
// the game, kept apart from the HTTP server so that they can be tested and
// moved with it. Another web site open in the same browser can send
// requests to 127.0.0.1; the token, which only the page's own address
// carries, keeps it from playing, and the Host and Origin checks keep it
// from reading or writing through a rebound host name.

// 128 random bits as 32 lowercase hex digits, from the kernel's generator.
constexpr int RUN_TOKEN_CHARS = 32;

// Fills out with RUN_TOKEN_CHARS hex digits and a zero byte. Returns 0, or
// 1 when the kernel gave no random bytes (the caller refuses to play).
int MakeRunToken(char (&out)[RUN_TOKEN_CHARS + 1]);

// The token sent with a request equals the run's; compared in time that
// does not depend on where they differ.
int TokenMatches(const char* runToken, const std::string& given);

// The value of the first name=value pair of that name in a query ("a=1&b=2"),
// taken as sent, never decoded. Returns 1, or 0 when there is none.
int FindQueryValue(const std::string& query, const char* name, std::string& value);

// Host must name this server as the page's address does: 127.0.0.1 or
// localhost (any case) with the port; the port may be left out only when it
// is 80.
int HostIsAllowed(const std::string& host, int port);

// A request without Origin is allowed (the browser sends one on every
// state-changing request from a page); one with Origin must come from the
// page's own origin, http://127.0.0.1:port or http://localhost:port.
int OriginIsAllowed(const std::string* origin, int port);

// A name to save or load a game under: letters, digits, '_', '-' and '.',
// at most MAX_SAVE_NAME characters, not beginning with '.' or '-', no "..".
// The game adds ".klg" and writes in its working directory, so such a name
// never leaves it. Returns 1, or 0 with the reason.
constexpr int MAX_SAVE_NAME = 40;
int SaveNameIsOk(const std::string& name, const char*& why);

// The largest body of an action request; an action is one short line.
constexpr size_t MAX_ACTION_BODY = 256;

// What the page may ask for. Each becomes one line (or, for new and load
// while the game runs, a stop line first) that a person could have typed.
enum PageActionKind {
  ACTION_MOVE,      // a placement, a stack move or a pass, typed as a move
  ACTION_NEW,       // /new
  ACTION_UNDO,      // /undo
  ACTION_BACK,      // /back n
  ACTION_FORWARD,   // /forward n
  ACTION_GOTO,      // /back or /forward to half-move n
  ACTION_CONT,      // /cont
  ACTION_STOP,      // /stop
  ACTION_HINT,      // /evaluate
  ACTION_SAVE,      // /save name
  ACTION_LOAD,      // /load name
  ACTION_LEVEL,     // /level n
  ACTION_PLAYERS,   // /players n
  ACTION_COLOR,     // /color w, b or r: the human's colour
  ACTION_ANALYSE,   // /evaluate n at every position, stepping through the game
  ACTION_ENGINE,    // the computer's search: classic or strong
  ACTION_MOVETIME,  // a time per move in milliseconds, 0 for the level's count
};

struct PageAction {
  PageActionKind Kind;
  std::string Text;  // the move ("A3-C3", "C5", "pass"), the save name, the colour or the engine
  int Number;        // steps, half-move, level or players; for a move the
                     // half-move it was chosen in, -1 when not named
};

// Reads an action body: a word and at most one argument (a move also the
// half-move it was chosen in), printable ASCII.
// Returns 1, or 0 with a message for the page.
int ParsePageAction(const std::string& body, PageAction& action, std::string& error);
