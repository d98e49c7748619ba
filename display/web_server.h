#pragma once

#include "display/shared_board.h"

// Serves the board page on the loopback address: the built-in assets, the
// board as JSON at /state and a live stream of it at /events.
struct WebServer;

WebServer* CreateWebServer(SharedBoard& shared);

// Binds 127.0.0.1:port (0 picks a free port). Returns the port bound, or -1
// after printing the reason on standard error.
int BindWebServer(WebServer* server, int port);

// Answers requests until StopWebServer; call it on a thread of its own.
void RunWebServer(WebServer* server);

void StopWebServer(WebServer* server);

void DestroyWebServer(WebServer* server);
