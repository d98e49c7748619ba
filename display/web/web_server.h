#pragma once

#include <functional>
#include <string>
#include <vector>

// A small HTTP/1.1 server on the loopback address, event-driven on one
// thread: no request holds a thread while it waits for a slow client, and an
// open event stream costs a socket and its queue, nothing more. Routes are a
// table of method and exact path; checks run on every request before its
// route. Every limit below bounds what one client can make the server hold.

// What one client can make the server hold. The defaults serve the board
// page; the tests shorten the times.
struct WebServerLimits {
  // The whole request head (request line and headers) must arrive within
  // this time, and with it the body.
  int RequestDeadlineMs = 5000;
  // A response, or a queued event, that the client does not take within
  // this time closes the connection.
  int WriteDeadlineMs = 10000;
  // Far more than any browser sends; a larger head is refused with 431.
  int MaxRequestHead = 8192;
  // The board page posts nothing; small forms and JSON fit. Larger: 413.
  int MaxRequestBody = 4096;
  // Below the usual limit of 1024 descriptors per process, with room for
  // the game's sockets. At the limit a new connection takes the place of
  // the one that has waited longest for its request; when every connection
  // is an event stream or being answered, it is closed at once.
  int MaxConnections = 900;
  // Counted within the connections; each open page holds one. Further
  // streams are refused with 503.
  int MaxEventStreams = 600;
  // A stream whose client falls this far behind in events (not states, of
  // which it holds two at most) is closed; its page reconnects and starts
  // again from the current state.
  size_t MaxStreamBacklog = 1 << 20;
  // A comment line now and then keeps idle streams open through proxies and
  // finds pages that went away.
  int StreamKeepaliveMs = 15000;
};

// The limits fitted to the process's descriptor limit: every connection
// holds a descriptor, and beyond the limit no new one is accepted at all,
// not even the page's own request. Room is kept for the program's other
// descriptors, and the event streams leave a quarter of the connections
// to the requests of the pages (with few descriptors, all of them: the
// page then asks for the state now and then). Limits that fit stay as
// they are.
WebServerLimits FitToDescriptorLimit(WebServerLimits limits, long descriptorLimit);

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

// The limits are fitted to the process's descriptor limit (RLIMIT_NOFILE)
// as it stands now.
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

// Sends one unnamed event that holds a whole state, such as the board, to
// every stream open on path: a stream that has not yet begun to send the
// previous state sends only this one, so that a page that reads slowly
// costs two states at most. Safe from any thread, in order with PushEvent.
void PushState(WebServer* server, const std::string& path, const std::string& data);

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
// The bytes the streams hold unsent, for the tests; any thread but the
// server's, while it runs.
size_t CountQueuedStreamBytes(WebServer* server);
