#pragma once

#include "display/play/play_session.h"
#include "display/watch/shared_board.h"
#include "display/web/web_server.h"

// The checks and routes of the playing page on the web server: Host and
// Origin on every request, in both modes, and POST /action when the
// display plays (session and token are null when it only watches). port
// points at the port the server is bound to, which Host must name; it is
// read per request, so it may be filled in after binding.
void AddPlayRoutes(WebServer* server, SharedBoard& shared, PlaySession* session, const char* token,
                   const int* port);
