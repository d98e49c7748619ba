#pragma once

#include <string>

#include "display/play/play_session.h"
#include "display/watch/shared_board.h"

// The answers of the display's requests that do not depend on the HTTP
// library: the server hands in what it read and sends back the answer.

struct RouteRequest {
  std::string Method;
  std::string Path;
  const std::string* Host = nullptr;  // each nullptr when the header is missing
  const std::string* Origin = nullptr;
  const std::string* Token = nullptr;  // X-Tessaly-Token
  std::string Body;
  std::string Query;  // the target after '?', as sent; "" for none
};

struct RouteAnswer {
  int Status = 200;
  std::string ContentType = "application/json";
  std::string Body;
};

// Host and Origin, checked before any request is answered. Returns 1 when
// the request may go on, else 0 with the 403 answer.
int CheckRequestOrigin(const RouteRequest& request, int port, RouteAnswer& answer);

// In play mode the board's state shows the game being played, so /state
// and /events want the token as /action does: in X-Tessaly-Token, or, for
// the event stream, which a page opens without headers of its own, as
// token=... in the query. Other paths and a display that only watches need
// none. Returns 1 when the request may go on, else 0 with the 403 answer.
int CheckStateToken(const RouteRequest& request, const char* token, RouteAnswer& answer);

// POST /action: the token, then the action, then the play session.
// Publishes the session's new state. Without a session (the display only
// watches) every action is refused.
RouteAnswer AnswerAction(PlaySession* session, SharedBoard& shared, const char* token, int port,
                         const RouteRequest& request);

// The session's JSON, published for the page. Takes the session's lock,
// then the shared board's: nothing may take them the other way round.
void PublishSession(PlaySession& session, SharedBoard& shared);
