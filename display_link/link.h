#pragma once

#include "rules/game_history.h"

// The one-way link to the external graphical display: a TCP connection to
// the loopback address, port GlobCfg.GuiPort & 0xFFFF, carrying text lines.

// Connects and stores the descriptor in fd. Returns 0 when the connection is
// open, 1 after printing the reason on standard error; fd is then -1, since
// a socket whose connect failed is closed at once.
int SocketOpen(int& fd);
void SocketClose(int fd);
// One send of length bytes. A failure, also a display that has gone away, is
// reported on standard error and never raises SIGPIPE; the result of the
// send is returned either way and the caller goes on.
int SocketSend(int fd, const void* data, int length);
int SocketSendString(int fd, const char* text);

// Opens the link and says on standard output whether it worked; without a
// display GlobCfg.Gui is cleared again and the game goes on without it.
void ConnectDisplay();
// Tells the display that the game leaves, closes the link and clears
// GlobCfg.Gui.
void DisconnectDisplay();

// Sends one update for history.PositionList[MoveNr] over GlobCfg.GuiSocket:
// what changed since the last update, the last and the next move, the status.
// The first call of the run also sends the line that clears the display.
void GUIPrintPosition(const GameHistory& history, int MoveNr);

// Only for tests: forgets what the display shows, as at program start, so
// that each test can begin with a first call.
void ForgetDisplayStateForTesting();
