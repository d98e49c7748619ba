#pragma once

#include <functional>
#include <string>
#include <vector>

#include "display/web/server_limits.h"

// A small HTTP/1.1 server on the loopback address, event-driven on one
// thread: no request holds a thread while it waits for a slow client, and an
// open event stream costs a socket and its queue, nothing more. Routes are a
// table of method and exact path; checks run on every request before its
// route. Every limit below bounds what one client can make the server hold.

struct HttpHeader {
  std::string Name;  // as the client wrote it; compare without case
  std::string Value;
};

struct HttpRequest {
  std::string Method;  // "GET", "POST", ... as sent, upper case by HTTP
  std::string Target;  // path and query as sent, never decoded
  std::string Path;    // Target up to any '?'
  std::vector<HttpHeader> Headers;
  std::string Body;  // at most MaxRequestBody bytes
};

// The value of the first header of that name (any case), or nullptr.
const std::string* FindHeader(const HttpRequest& request, const char* name);

struct HttpResponse {
  int Status = 200;
  std::string ContentType = "text/plain; charset=utf-8";
  // Sent after the server's own security headers; a header named here
  // replaces the server's header of the same name.
  std::vector<HttpHeader> Headers;
  std::string Body;
};

// Fills the response. Runs on the server's thread, so it must not wait.
using RouteHandler = std::function<void(const HttpRequest&, HttpResponse&)>;

// Runs before routing on every request, event streams included. Returns 1
// to let the request go on, or 0 after filling the response that refuses it.
using RequestCheck = std::function<int(const HttpRequest&, HttpResponse&)>;

// The data of the first event a new stream receives, or "" for none. Runs on
// the server's thread.
using StreamOpener = std::function<std::string()>;

struct WebServer;

WebServer* CreateWebServer(const WebServerLimits& limits = WebServerLimits());

// Routes are matched on the exact path and the method. A path that has
// routes but none for the method answers 405; a path without routes 404.
// HEAD is answered by the GET route without the body. Add routes, checks
// and streams before RunWebServer.
void AddRoute(WebServer* server, const std::string& method, const std::string& path,
              RouteHandler handler);

void AddRequestCheck(WebServer* server, RequestCheck check);

// GET path opens a server-sent event stream on it.
void AddEventStream(WebServer* server, const std::string& path, StreamOpener opener);

// Sends one event to every stream open on path. Safe from any thread; the
// events of one thread arrive in the order pushed. A data text of several
// lines becomes one event; eventName empty sends an unnamed event.
void PushEvent(WebServer* server, const std::string& path, const std::string& data,
               const std::string& eventName = "");

// Binds 127.0.0.1:port (0 picks a free port). Returns the port bound, or -1
// after printing the reason on standard error.
int BindWebServer(WebServer* server, int port);

// Answers requests until StopWebServer; call it on a thread of its own.
void RunWebServer(WebServer* server);

// Safe from any thread; RunWebServer returns soon after.
void StopWebServer(WebServer* server);

void DestroyWebServer(WebServer* server);

// Open connections and event streams, for the tests; any thread.
int CountConnections(WebServer* server);
int CountEventStreams(WebServer* server);
