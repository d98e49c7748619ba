#pragma once

#include "display/watch/shared_board.h"
#include "display/web/web_server.h"

// The board page's routes: the built-in assets, the board as JSON at
// /state, and at /events a stream that starts with the current board and
// then carries every change as one event.
void AddBoardRoutes(WebServer* server, SharedBoard& shared);
