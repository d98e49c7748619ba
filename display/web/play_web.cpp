/*
 * Turns each HTTP request into a RouteRequest, has the play routes judge or answer it, and copies
 * their RouteAnswer into the server's response. The server runs checks in the order they are
 * added, so Host and Origin are judged before the token. The /action handler runs only once both
 * have passed.
 */
#include "display/web/play_web.h"

#include <strings.h>

#include "display/web/play_routes.h"

namespace {
// No browser sends one of these twice; a request that does is judged by a
// value that passes no check, not by whichever copy comes first.
const std::string REPEATED_HEADER = "(repeated)";

// Names match in any case. The result points into request or at the constant, and is null when the
// header is missing.
const std::string* FindSingleHeader(const HttpRequest& request, const char* name) {
  int count = 0;
  for (const HttpHeader& header : request.Headers) {
    if (strcasecmp(header.Name.c_str(), name) == 0) ++count;
  }
  return count > 1 ? &REPEATED_HEADER : FindHeader(request, name);
}

// Host, Origin and Token borrow from request, so the result must not outlive it.
RouteRequest ReadRequest(const HttpRequest& request) {
  RouteRequest facts;
  facts.Method = request.Method;
  facts.Path = request.Path;
  facts.Host = FindSingleHeader(request, "Host");
  facts.Origin = FindSingleHeader(request, "Origin");
  facts.Token = FindSingleHeader(request, "X-Tessaly-Token");
  facts.Body = request.Body;
  const size_t mark = request.Target.find('?');
  // "/events?token=ab" gives "token=ab".
  if (mark != std::string::npos) facts.Query = request.Target.substr(mark + 1);
  return facts;
}

void Fill(const RouteAnswer& answer, HttpResponse& response) {
  response.Status = answer.Status;
  response.ContentType = answer.ContentType;
  response.Body = answer.Body;
}
}  // namespace

// The handlers keep shared, session, token and port by address, so these must outlive the server's
// last request.
void AddPlayRoutes(WebServer* server, SharedBoard& shared, PlaySession* session, const char* token,
                   const int* port) {
  AddRequestCheck(server, [port](const HttpRequest& request, HttpResponse& response) {
    RouteAnswer answer;
    if (CheckRequestOrigin(ReadRequest(request), *port, answer)) return 1;
    Fill(answer, response);
    return 0;
  });
  AddRequestCheck(server, [token](const HttpRequest& request, HttpResponse& response) {
    RouteAnswer answer;
    if (CheckStateToken(ReadRequest(request), token, answer)) return 1;
    Fill(answer, response);
    return 0;
  });
  AddRoute(server, "POST", "/action",
           [&shared, session, token, port](const HttpRequest& request, HttpResponse& response) {
             Fill(AnswerAction(session, shared, token, *port, ReadRequest(request)), response);
           });
}
