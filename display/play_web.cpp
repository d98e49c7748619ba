/*
 * Connects the web server to the routing logic. Requests are reduced to the few facts the routing
 * functions take, and their answers are copied back into the response. One hook checks where a
 * request comes from, the other answers the page's actions.
 */
#include "display/play_web.h"

#include "display/play_routes.h"

namespace {
RouteRequest ReadRequest(const HttpRequest& request) {
  RouteRequest facts;
  facts.Method = request.Method;
  facts.Path = request.Path;
  facts.Host = FindHeader(request, "Host");
  facts.Origin = FindHeader(request, "Origin");
  facts.Token = FindHeader(request, "X-Tessaly-Token");
  facts.Body = request.Body;
  return facts;
}

void Fill(const RouteAnswer& answer, HttpResponse& response) {
  response.Status = answer.Status;
  response.ContentType = answer.ContentType;
  response.Body = answer.Body;
}
}  // namespace

void AddPlayRoutes(WebServer* server, SharedBoard& shared, PlaySession* session, const char* token,
                   const int* port) {
  // Returning 1 leaves the response untouched, while 0 comes with the refusal already filled in.
  // The port is read through its pointer at each request, so port must outlive the server.
  AddRequestCheck(server, [port](const HttpRequest& request, HttpResponse& response) {
    RouteAnswer answer;
    if (CheckRequestOrigin(ReadRequest(request), *port, answer)) return 1;
    Fill(answer, response);
    return 0;
  });
  AddRoute(server, "POST", "/action",
           [&shared, session, token, port](const HttpRequest& request, HttpResponse& response) {
             Fill(AnswerAction(session, shared, token, *port, ReadRequest(request)), response);
           });
}
