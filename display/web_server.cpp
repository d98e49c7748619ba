#include "display/web_server.h"

#include <httplib.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "display/log.h"
#include "display/page.h"

namespace {
// Each open page holds one worker with its event stream; the cap on streams
// keeps workers free for the page itself, whatever the number of tabs.
constexpr int WORKER_THREADS = 24;
constexpr int MAX_EVENT_STREAMS = 16;
// How long an event stream waits for a change before it checks that the
// page is still there and the server still running.
constexpr int STREAM_WAIT_MS = 500;
// A comment line now and then finds pages that went away.
constexpr int KEEPALIVE_EVERY = 30;  // waits, that is 15 seconds

const char* const SECURITY_POLICY =
    "default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; "
    "img-src 'self'";
}  // namespace

struct WebServer {
  httplib::Server Server;
  SharedBoard& Shared;
  std::atomic<int> Streams{0};
  explicit WebServer(SharedBoard& shared) : Shared(shared) {}
};

namespace {
void AddCommonHeaders(httplib::Response& response) {
  response.set_header("Content-Security-Policy", SECURITY_POLICY);
  response.set_header("X-Content-Type-Options", "nosniff");
  response.set_header("Cache-Control", "no-store");
}

void ServeEvents(WebServer* web, httplib::Response& response) {
  if (web->Streams.fetch_add(1) >= MAX_EVENT_STREAMS) {
    web->Streams.fetch_sub(1);
    response.status = 503;
    response.set_content("Too many open board pages.\n", "text/plain");
    return;
  }
  AddCommonHeaders(response);
  // The stream starts with the current board; afterwards each change is
  // sent as one event.
  auto known = std::make_shared<int>(-1);
  auto idle = std::make_shared<int>(0);
  response.set_chunked_content_provider(
      "text/event-stream",
      [web, known, idle](size_t, httplib::DataSink& sink) {
        std::string json;
        int version = 0;
        if (*known < 0) {
          json = ReadBoardJson(web->Shared, version);
        } else if (!WaitForBoardChange(web->Shared, *known, STREAM_WAIT_MS, json, version)) {
          if (++*idle < KEEPALIVE_EVERY) return sink.is_writable();
          *idle = 0;
          const char* keepalive = ": still here\n\n";
          return sink.write(keepalive, std::strlen(keepalive));
        }
        *known = version;
        *idle = 0;
        const std::string event = "data: " + json + "\n\n";
        return sink.write(event.data(), event.size());
      },
      [web](bool) { web->Streams.fetch_sub(1); });
}
}  // namespace

WebServer* CreateWebServer(SharedBoard& shared) {
  WebServer* web = new WebServer(shared);
  httplib::Server& server = web->Server;
  server.new_task_queue = [] { return new httplib::ThreadPool(WORKER_THREADS); };
  server.set_payload_max_length(1024);
  server.set_read_timeout(5, 0);
  server.set_write_timeout(5, 0);

  server.Get("/state", [web](const httplib::Request&, httplib::Response& response) {
    int version = 0;
    AddCommonHeaders(response);
    response.set_content(ReadBoardJson(web->Shared, version), "application/json");
  });
  server.Get("/events", [web](const httplib::Request&, httplib::Response& response) {
    ServeEvents(web, response);
  });
  // Everything else is one of the built-in assets or nothing: request paths
  // are looked up in a table, never on the disk.
  server.Get(".*", [](const httplib::Request& request, httplib::Response& response) {
    const PageAsset* asset = FindPageAsset(request.path);
    if (!asset) {
      response.status = 404;
      response.set_content("Not found.\n", "text/plain");
      return;
    }
    AddCommonHeaders(response);
    response.set_content(asset->Body, asset->Size, asset->ContentType);
  });
  return web;
}

int BindWebServer(WebServer* web, int port) {
  const char* const host = "127.0.0.1";
  const int bound = port == 0 ? web->Server.bind_to_any_port(host)
                              : (web->Server.bind_to_port(host, port) ? port : -1);
  if (bound < 0) {
    LogMessage("cannot serve the page on %s:%d: %s", host, port, std::strerror(errno));
  }
  return bound;
}

void RunWebServer(WebServer* web) { web->Server.listen_after_bind(); }

void StopWebServer(WebServer* web) { web->Server.stop(); }

void DestroyWebServer(WebServer* web) { delete web; }
