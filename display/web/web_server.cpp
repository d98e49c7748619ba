#include "display/web/web_server.h"

#include <malloc.h>
#include <strings.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <climits>
#include <cstdint>
#include <deque>
#include <exception>
#include <future>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "display/log.h"
#include "display/web/request_reading.h"

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {
// How often, at most, the server looks for stalled stream writes and counts
// towards the next keep-alive comment.
constexpr int MAX_SWEEP_MS = 1000;
// After a failed accept (out of descriptors, say) the server waits this long
// before it accepts again, instead of spinning.
constexpr int ACCEPT_RETRY_MS = 100;
constexpr int LISTEN_BACKLOG = 128;
// Descriptors the display holds besides its page connections: the standard
// three, both listening sockets, the game's link and pipes, the event
// loop's own, the log, with room to spare.
constexpr long RESERVED_DESCRIPTORS = 64;
// Of the connections, the event streams leave a quarter, and at least this
// many, to the pages' requests.
constexpr int PAGE_ROOM_SHARE = 4;
constexpr int MIN_PAGE_ROOM = 16;
// A stream's client sends nothing after its request; what it sends anyway
// is read in pieces of this size and dropped.
constexpr size_t DISCARD_CHUNK = 512;

// No other site may show the page in a frame of its own (where a click
// could be steered onto the board), and no address of the page, which in
// play mode carries its token, goes out as a referrer.
const char* const SECURITY_POLICY =
    "default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; "
    "img-src 'self'; frame-ancestors 'none'";
const char* const KEEPALIVE_COMMENT = ": still here\n\n";

struct HttpConnection;
struct StreamClient;

struct Route {
  std::string Method;
  std::string Path;
  RouteHandler Handler;
};

struct EventChannel {
  StreamOpener Opener;
  std::set<std::shared_ptr<StreamClient>> Clients;
};
}  // namespace

struct WebServer {
  WebServerLimits Limits;
  int SweepMs = MAX_SWEEP_MS;
  // Counted by the connections' destructors, which may run as late as the
  // context's own: declared before it, so they go after it.
  std::atomic<int> Connections{0};
  std::atomic<int> Streams{0};
  // The connections still reading a request, the longest waiting first:
  // at the connection limit the first of them makes room for a new one.
  // Left by the connections themselves, so it too goes after the context.
  std::list<HttpConnection*> Reading;
  // Of the connections, those closed to make room and not yet gone.
  int Closing = 0;
  // Declared before the sockets, timers and streams below, which belong
  // to it, so that it goes after them.
  net::io_context Io{1};
  tcp::acceptor Acceptor{Io};
  net::steady_timer SweepTimer{Io};
  net::steady_timer AcceptRetryTimer{Io};
  int SweepCount = 0;
  // Streams closed so far, and as many at the last sweep.
  long StreamsClosed = 0;
  long StreamsClosedAtSweep = 0;
  std::vector<Route> Routes;
  std::vector<RequestCheck> Checks;
  std::map<std::string, EventChannel> Channels;
};

namespace {
// One client connection while it sends requests and receives responses.
// Handlers hold it by shared_ptr; it ends with the last of them.
struct HttpConnection {
  WebServer& Server;
  beast::tcp_stream Stream;
  beast::flat_buffer Buffer;
  std::optional<http::request_parser<http::string_body>> Parser;
  http::response<http::string_body> Response;
  // Its place in Server.Reading while ReadingFlag is set.
  std::list<HttpConnection*>::iterator ReadingPlace;
  int ReadingFlag = 0;
  int ClosingFlag = 0;
  HttpConnection(WebServer& server, tcp::socket socket)
      : Server(server),
        Stream(std::move(socket)),
        Buffer(static_cast<size_t>(server.Limits.MaxRequestHead + server.Limits.MaxRequestBody)) {
    ++Server.Connections;
  }
  ~HttpConnection() {
    if (ReadingFlag) Server.Reading.erase(ReadingPlace);
    if (ClosingFlag) --Server.Closing;
    --Server.Connections;
  }
};

// One piece of a stream's text, shared by every stream it is sent on.
struct QueuedText {
  std::shared_ptr<const std::string> Text;
  // A whole state: a newer one takes its place while it waits.
  int StateFlag = 0;
};

// One open event stream: the socket alone, its queue of unsent text, and
// at most one write under way, which is the queue's first entry.
struct StreamClient {
  WebServer& Server;
  tcp::socket Socket;
  std::string Path;
  std::deque<QueuedText> Queue;
  size_t QueuedBytes = 0;
  int WritingFlag = 0;
  int ClosedFlag = 0;
  Clock::time_point WriteStart;
  char Discard[DISCARD_CHUNK];
  StreamClient(WebServer& server, tcp::socket socket, std::string path)
      : Server(server), Socket(std::move(socket)), Path(std::move(path)) {
    ++Server.Connections;
    ++Server.Streams;
  }
  ~StreamClient() {
    --Server.Streams;
    --Server.Connections;
  }
};

using ConnectionPtr = std::shared_ptr<HttpConnection>;
using StreamPtr = std::shared_ptr<StreamClient>;

void ReadRequest(const ConnectionPtr& connection);

// ---- Event streams.

void CloseStream(const StreamPtr& client) {
  if (client->ClosedFlag) return;
  client->ClosedFlag = 1;
  ++client->Server.StreamsClosed;
  beast::error_code ignored;
  client->Socket.shutdown(tcp::socket::shutdown_both, ignored);
  client->Socket.close(ignored);
  auto channel = client->Server.Channels.find(client->Path);
  if (channel != client->Server.Channels.end()) channel->second.Clients.erase(client);
}

void WriteNextEvent(const StreamPtr& client) {
  if (client->WritingFlag || client->ClosedFlag || client->Queue.empty()) return;
  client->WritingFlag = 1;
  client->WriteStart = Clock::now();
  std::shared_ptr<const std::string> text = client->Queue.front().Text;
  net::async_write(client->Socket, net::buffer(*text),
                   [client, text](beast::error_code ec, size_t) {
                     client->WritingFlag = 0;
                     if (ec || client->ClosedFlag) {
                       CloseStream(client);
                       return;
                     }
                     client->QueuedBytes -= text->size();
                     client->Queue.pop_front();
                     WriteNextEvent(client);
                   });
}

void QueueStreamText(const StreamPtr& client, std::shared_ptr<const std::string> text,
                     int stateFlag = 0) {
  if (client->ClosedFlag) return;
  // A state that waits behind the write under way is out of date: the
  // newer one takes its place, so that a slow page holds two at most.
  const size_t firstWaiting = client->WritingFlag ? 1 : 0;
  if (stateFlag && client->Queue.size() > firstWaiting && client->Queue.back().StateFlag) {
    QueuedText& waiting = client->Queue.back();
    client->QueuedBytes -= waiting.Text->size();
    client->QueuedBytes += text->size();
    waiting.Text = std::move(text);
    return;
  }
  if (client->QueuedBytes + text->size() > client->Server.Limits.MaxStreamBacklog) {
    CloseStream(client);
    return;
  }
  client->QueuedBytes += text->size();
  client->Queue.push_back({std::move(text), stateFlag});
  WriteNextEvent(client);
}

// A read stays pending for the life of the stream, so that a page that
// goes away frees its stream at once rather than at the next write.
void WatchStreamClosing(const StreamPtr& client) {
  client->Socket.async_read_some(net::buffer(client->Discard),
                                 [client](beast::error_code ec, size_t) {
                                   if (ec || client->ClosedFlag) {
                                     CloseStream(client);
                                     return;
                                   }
                                   WatchStreamClosing(client);
                                 });
}

std::string FormatEvent(const std::string& data, const std::string& eventName) {
  std::string text;
  if (!eventName.empty()) text += "event: " + eventName + "\n";
  size_t start = 0;
  for (;;) {
    const size_t end = data.find('\n', start);
    text += "data: " + data.substr(start, end == std::string::npos ? end : end - start) + "\n";
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return text + "\n";
}

// Closes the streams whose client stopped taking data, and sends the
// keep-alive comment when it is due.
void SweepStreams(WebServer& server) {
  server.SweepTimer.expires_after(std::chrono::milliseconds(server.SweepMs));
  server.SweepTimer.async_wait([&server](beast::error_code ec) {
    if (ec) return;
    const int keepaliveFlag =
        ++server.SweepCount % std::max(1, server.Limits.StreamKeepaliveMs / server.SweepMs) == 0;
    const Clock::time_point stalled =
        Clock::now() - std::chrono::milliseconds(server.Limits.WriteDeadlineMs);
    const auto keepalive = std::make_shared<const std::string>(KEEPALIVE_COMMENT);
    for (auto& [path, channel] : server.Channels) {
      // Closing erases from the set, so walk a copy.
      const std::vector<StreamPtr> clients(channel.Clients.begin(), channel.Clients.end());
      for (const StreamPtr& client : clients) {
        if (client->WritingFlag && client->WriteStart < stalled) {
          CloseStream(client);
        } else if (keepaliveFlag && client->Queue.empty()) {
          QueueStreamText(client, keepalive);
        }
      }
    }
    // The memory of streams that closed goes back to the system, rather than
    // staying with the process at its highest.
    if (server.StreamsClosed != server.StreamsClosedAtSweep) {
      server.StreamsClosedAtSweep = server.StreamsClosed;
      malloc_trim(0);
    }
    SweepStreams(server);
  });
}

// ---- Requests and responses.

void AddSecurityHeaders(http::fields& fields) {
  fields.set("Content-Security-Policy", SECURITY_POLICY);
  fields.set("X-Content-Type-Options", "nosniff");
  fields.set("X-Frame-Options", "DENY");
  fields.set("Referrer-Policy", "no-referrer");
  fields.set(http::field::cache_control, "no-store");
}

void CloseConnection(const ConnectionPtr& connection) {
  beast::error_code ignored;
  connection->Stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
  connection->Stream.close();
}

void SendResponse(const ConnectionPtr& connection, const HttpResponse& reply, int headFlag,
                  int keepAliveFlag) {
  http::response<http::string_body>& response = connection->Response;
  response = {};
  response.version(11);
  response.result(static_cast<unsigned>(reply.Status));
  AddSecurityHeaders(response.base());
  response.set(http::field::content_type, reply.ContentType);
  for (const HttpHeader& header : reply.Headers) response.set(header.Name, header.Value);
  response.keep_alive(keepAliveFlag != 0);
  if (headFlag) {
    response.content_length(reply.Body.size());
  } else {
    response.body() = reply.Body;
    response.prepare_payload();
  }
  connection->Stream.expires_after(
      std::chrono::milliseconds(connection->Server.Limits.WriteDeadlineMs));
  http::async_write(connection->Stream, response,
                    [connection, keepAliveFlag](beast::error_code ec, size_t) {
                      if (ec) return;  // the stream closed itself on a time-out
                      if (keepAliveFlag) {
                        ReadRequest(connection);
                      } else {
                        CloseConnection(connection);
                      }
                    });
}

void SendError(const ConnectionPtr& connection, int status, const char* text) {
  HttpResponse reply;
  reply.Status = status;
  reply.Body = std::string(text) + "\n";
  SendResponse(connection, reply, 0, 0);
}

HttpRequest CopyRequest(const http::request<http::string_body>& message) {
  HttpRequest request;
  request.Method = std::string(message.method_string());
  request.Target = std::string(message.target());
  request.Path = request.Target.substr(0, request.Target.find('?'));
  for (const auto& field : message) {
    request.Headers.push_back({std::string(field.name_string()), std::string(field.value())});
  }
  request.Body = message.body();
  return request;
}

void OpenStream(const ConnectionPtr& connection, EventChannel& channel,
                const HttpRequest& request) {
  WebServer& server = connection->Server;
  if (server.Streams.load() >= server.Limits.MaxEventStreams) {
    SendError(connection, 503, "Too many open board pages.");
    return;
  }
  http::response<http::empty_body> head{http::status::ok, 11};
  AddSecurityHeaders(head.base());
  head.set(http::field::content_type, "text/event-stream");
  head.keep_alive(false);
  std::string text = "HTTP/1.1 200 OK\r\n";
  for (const auto& field : head) {
    text += std::string(field.name_string()) + ": " + std::string(field.value()) + "\r\n";
  }
  text += "\r\n";

  StreamPtr client =
      std::make_shared<StreamClient>(server, connection->Stream.release_socket(), request.Path);
  channel.Clients.insert(client);
  const std::string first = channel.Opener ? channel.Opener() : std::string();
  if (!first.empty()) text += FormatEvent(first, "");
  QueueStreamText(client, std::make_shared<const std::string>(std::move(text)));
  WatchStreamClosing(client);
}

// Step by step: the checks, an event stream, the route of path and method.
void AnswerRequest(const ConnectionPtr& connection) {
  WebServer& server = connection->Server;
  const http::request<http::string_body>& message = connection->Parser->get();
  const HttpRequest request = CopyRequest(message);
  const int keepAliveFlag = message.keep_alive();
  HttpResponse reply;
  try {
    // Step 1. Any check may refuse the request.
    for (const RequestCheck& check : server.Checks) {
      if (!check(request, reply)) {
        SendResponse(connection, reply, request.Method == "HEAD", 0);
        return;
      }
    }
    // Step 2. A stream takes the connection over for good.
    auto channel = server.Channels.find(request.Path);
    if (channel != server.Channels.end() && request.Method == "GET") {
      OpenStream(connection, channel->second, request);
      return;
    }
    // Step 3. The route; HEAD goes to the GET route.
    const std::string method = request.Method == "HEAD" ? "GET" : request.Method;
    const Route* found = nullptr;
    std::string allowed;
    for (const Route& route : server.Routes) {
      if (route.Path != request.Path) continue;
      if (route.Method == method) found = &route;
      allowed += (allowed.empty() ? "" : ", ") + route.Method;
    }
    if (channel != server.Channels.end()) allowed += allowed.empty() ? "GET" : ", GET";
    if (!found) {
      if (allowed.empty()) {
        SendError(connection, 404, "Not found.");
      } else {
        reply.Status = 405;
        reply.Body = "Method not allowed.\n";
        reply.Headers.push_back({"Allow", allowed});
        SendResponse(connection, reply, 0, 0);
      }
      return;
    }
    found->Handler(request, reply);
  } catch (const std::exception& error) {
    LogMessage("answering %s %s failed: %s", request.Method.c_str(), request.Path.c_str(),
               error.what());
    SendError(connection, 500, "Internal error.");
    return;
  }
  SendResponse(connection, reply, request.Method == "HEAD", keepAliveFlag);
}

void StopReading(HttpConnection& connection) {
  if (!connection.ReadingFlag) return;
  connection.ReadingFlag = 0;
  connection.Server.Reading.erase(connection.ReadingPlace);
}

// A request that could not be read is answered, when there is anyone to
// answer, and its connection closed.
void RefuseRequest(const ConnectionPtr& connection, beast::error_code ec) {
  switch (ReadFailureStatus(ec)) {
    case 431:
      SendError(connection, 431, "Request head too large.");
      break;
    case 413:
      SendError(connection, 413, "Request body too large.");
      break;
    case 400:
      SendError(connection, 400, "Bad request.");
      break;
    default:
      CloseConnection(connection);
  }
}

void ReadRequest(const ConnectionPtr& connection) {
  connection->ReadingFlag = 1;
  connection->ReadingPlace =
      connection->Server.Reading.insert(connection->Server.Reading.end(), connection.get());
  connection->Parser.emplace();
  const WebServerLimits& limits = connection->Server.Limits;
  LimitRequestParser(*connection->Parser, limits.MaxRequestHead, limits.MaxRequestBody);
  // One deadline for the whole request: a client that sends its head a
  // byte at a time gets no longer than one that sends nothing. It holds for
  // the head and the body alike.
  connection->Stream.expires_after(std::chrono::milliseconds(limits.RequestDeadlineMs));
  // The head first, so that its framing is checked before any body is read.
  http::async_read_header(
      connection->Stream, connection->Buffer, *connection->Parser,
      [connection](beast::error_code ec, size_t) {
        if (ec) {
          StopReading(*connection);
          RefuseRequest(connection, ec);
          return;
        }
        if (const int status = RefusedFraming(*connection->Parser)) {
          StopReading(*connection);
          SendError(connection, status,
                    status == 411 ? "Send the body with a Content-Length." : "Bad request.");
          return;
        }
        http::async_read(connection->Stream, connection->Buffer, *connection->Parser,
                         [connection](beast::error_code bodyError, size_t) {
                           StopReading(*connection);
                           if (bodyError) {
                             RefuseRequest(connection, bodyError);
                           } else {
                             AnswerRequest(connection);
                           }
                         });
      });
}

// At the connection limit: closes the connection that has waited longest
// for its request head, or else for the rest of its request, so that clients
// holding connections idle cannot keep the page away. Event streams and
// connections being answered are never closed for this. Returns 0 when
// there is none to close.
int MakeRoom(WebServer& server) {
  HttpConnection* oldest = nullptr;
  for (HttpConnection* connection : server.Reading) {
    if (!connection->Parser->is_header_done()) {
      oldest = connection;
      break;
    }
    if (!oldest) oldest = connection;
  }
  if (!oldest) return 0;
  StopReading(*oldest);
  oldest->ClosingFlag = 1;
  ++server.Closing;
  // Its read ends with an error and lets the connection go; the socket is
  // closed now, so the descriptor is free for the new one.
  beast::error_code ignored;
  oldest->Stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
  oldest->Stream.close();
  return 1;
}

void AcceptNext(WebServer& server) {
  server.Acceptor.async_accept([&server](beast::error_code ec, tcp::socket socket) {
    if (ec == net::error::operation_aborted) return;
    if (ec) {
      server.AcceptRetryTimer.expires_after(std::chrono::milliseconds(ACCEPT_RETRY_MS));
      server.AcceptRetryTimer.async_wait([&server](beast::error_code waitError) {
        if (!waitError) AcceptNext(server);
      });
      return;
    }
    // A connection closed to make room is counted until its read's handler
    // has run and let it go; it no longer holds a descriptor.
    if (server.Connections.load() - server.Closing < server.Limits.MaxConnections ||
        MakeRoom(server)) {
      ReadRequest(std::make_shared<HttpConnection>(server, std::move(socket)));
    }  // else the socket closes here, unanswered
    AcceptNext(server);
  });
}
}  // namespace

const std::string* FindHeader(const HttpRequest& request, const char* name) {
  for (const HttpHeader& header : request.Headers) {
    if (strcasecmp(header.Name.c_str(), name) == 0) return &header.Value;
  }
  return nullptr;
}

WebServerLimits FitToDescriptorLimit(WebServerLimits limits, long descriptorLimit) {
  const long connections = descriptorLimit - RESERVED_DESCRIPTORS;
  if (connections >= limits.MaxConnections) return limits;
  limits.MaxConnections = static_cast<int>(std::max(1L, connections));
  const int pageRoom = std::max(MIN_PAGE_ROOM, limits.MaxConnections / PAGE_ROOM_SHARE);
  limits.MaxEventStreams =
      std::max(0, std::min(limits.MaxEventStreams, limits.MaxConnections - pageRoom));
  return limits;
}

WebServer* CreateWebServer(const WebServerLimits& limits) {
  WebServer* server = new WebServer;
  rlimit descriptors{};
  server->Limits = limits;
  if (getrlimit(RLIMIT_NOFILE, &descriptors) == 0 && descriptors.rlim_cur != RLIM_INFINITY &&
      descriptors.rlim_cur < static_cast<rlim_t>(INT_MAX)) {
    server->Limits = FitToDescriptorLimit(limits, static_cast<long>(descriptors.rlim_cur));
  }
  server->SweepMs =
      std::max(1, std::min({MAX_SWEEP_MS, limits.WriteDeadlineMs / 2, limits.StreamKeepaliveMs}));
  return server;
}

void AddRoute(WebServer* server, const std::string& method, const std::string& path,
              RouteHandler handler) {
  server->Routes.push_back({method, path, std::move(handler)});
}

void AddRequestCheck(WebServer* server, RequestCheck check) {
  server->Checks.push_back(std::move(check));
}

void AddEventStream(WebServer* server, const std::string& path, StreamOpener opener) {
  server->Channels[path].Opener = std::move(opener);
}

namespace {
// One copy of the event's text, shared by every stream it goes to.
void PostEvent(WebServer* server, const std::string& path, std::string text, int stateFlag) {
  net::post(server->Io, [server, path, stateFlag,
                         shared = std::make_shared<const std::string>(std::move(text))] {
    auto channel = server->Channels.find(path);
    if (channel == server->Channels.end()) return;
    const std::vector<StreamPtr> clients(channel->second.Clients.begin(),
                                         channel->second.Clients.end());
    for (const StreamPtr& client : clients) QueueStreamText(client, shared, stateFlag);
  });
}
}  // namespace

void PushEvent(WebServer* server, const std::string& path, const std::string& data,
               const std::string& eventName) {
  PostEvent(server, path, FormatEvent(data, eventName), 0);
}

void PushState(WebServer* server, const std::string& path, const std::string& data) {
  PostEvent(server, path, FormatEvent(data, ""), 1);
}

int BindWebServer(WebServer* server, int port) {
  const char* const host = "127.0.0.1";
  beast::error_code ec;
  const tcp::endpoint endpoint(net::ip::make_address_v4(host), static_cast<unsigned short>(port));
  tcp::acceptor& acceptor = server->Acceptor;
  acceptor.open(endpoint.protocol(), ec);
  if (!ec) acceptor.set_option(net::socket_base::reuse_address(true), ec);
  if (!ec) acceptor.bind(endpoint, ec);
  if (!ec) acceptor.listen(LISTEN_BACKLOG, ec);
  if (ec) {
    LogMessage("cannot serve the page on %s:%d: %s", host, port, ec.message().c_str());
    return -1;
  }
  return acceptor.local_endpoint().port();
}

void RunWebServer(WebServer* server) {
  AcceptNext(*server);
  SweepStreams(*server);
  try {
    server->Io.run();
  } catch (const std::exception& error) {
    LogMessage("the web server failed: %s", error.what());
  }
}

void StopWebServer(WebServer* server) { server->Io.stop(); }

void DestroyWebServer(WebServer* server) {
  // The streams go before the context their sockets belong to.
  for (auto& [path, channel] : server->Channels) channel.Clients.clear();
  delete server;
}

int CountConnections(WebServer* server) { return server->Connections.load(); }

int CountEventStreams(WebServer* server) { return server->Streams.load(); }

size_t CountQueuedStreamBytes(WebServer* server) {
  std::promise<size_t> total;
  net::post(server->Io, [server, &total] {
    size_t bytes = 0;
    for (const auto& [path, channel] : server->Channels) {
      for (const StreamPtr& client : channel.Clients) bytes += client->QueuedBytes;
    }
    total.set_value(bytes);
  });
  return total.get_future().get();
}
