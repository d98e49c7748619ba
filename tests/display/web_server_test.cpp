#include "display/web/web_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

// Every wait of these tests ends after this long at the latest.
constexpr int WAIT_MS = 5000;

// The server on a free port of 127.0.0.1, answering on a thread of its own.
struct TestServer {
  WebServer* Server;
  int Port = -1;
  std::thread Thread;
  TestServer(const WebServerLimits& limits, const std::function<void(WebServer*)>& setup)
      : Server(CreateWebServer(limits)) {
    setup(Server);
    Port = BindWebServer(Server, 0);
    if (Port > 0) Thread = std::thread([this] { RunWebServer(Server); });
  }
  ~TestServer() {
    StopWebServer(Server);
    if (Thread.joinable()) Thread.join();
    DestroyWebServer(Server);
  }
};

int Connect(int port, int receiveBuffer = 0) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (receiveBuffer > 0) {
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

void SendAll(int fd, const std::string& text) {
  size_t at = 0;
  while (at < text.size()) {
    const ssize_t n = send(fd, text.data() + at, text.size() - at, MSG_NOSIGNAL);
    if (n <= 0) return;
    at += static_cast<size_t>(n);
  }
}

int MillisecondsLeft(Clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Reads into text until stop(text) holds, the peer closes or WAIT_MS pass.
// Returns 1 when the peer closed.
int ReadUntil(int fd, std::string& text, const std::function<bool(const std::string&)>& stop) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(WAIT_MS);
  while (!stop(text)) {
    pollfd watch{fd, POLLIN, 0};
    if (poll(&watch, 1, MillisecondsLeft(deadline)) <= 0) return 0;
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return 1;
    text.append(buffer, static_cast<size_t>(n));
  }
  return 0;
}

std::string ReadUntilClosed(int fd) {
  std::string text;
  ReadUntil(fd, text, [](const std::string&) { return false; });
  return text;
}

std::string Exchange(int port, const std::string& request) {
  const int fd = Connect(port);
  SendAll(fd, request);
  std::string reply = ReadUntilClosed(fd);
  close(fd);
  return reply;
}

int WaitFor(const std::function<bool()>& condition) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(WAIT_MS);
  while (!condition()) {
    if (Clock::now() > deadline) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return 1;
}

void AddTestRoutes(WebServer* server) {
  AddRoute(server, "GET", "/hello",
           [](const HttpRequest&, HttpResponse& response) { response.Body = "hello"; });
  AddRoute(server, "POST", "/echo", [](const HttpRequest& request, HttpResponse& response) {
    const std::string* type = FindHeader(request, "content-type");
    response.ContentType = type ? *type : "none";
    response.Body = request.Method + " " + request.Target + " " + request.Body;
    response.Headers.push_back({"Cache-Control", "max-age=5"});
  });
  AddRequestCheck(server, [](const HttpRequest& request, HttpResponse& response) {
    if (!FindHeader(request, "X-Refuse")) return 1;
    response.Status = 403;
    response.Body = "refused";
    return 0;
  });
  AddEventStream(server, "/events", [] { return std::string("first"); });
  // Far more than the socket buffers of a client that does not read hold,
  // so that its response stays under way.
  AddRoute(server, "GET", "/big", [](const HttpRequest&, HttpResponse& response) {
    response.Body = std::string(8 << 20, 'b') + "end";
  });
}

// 1 when the server has closed fd within waitMs (the read sees the end).
int ClosedByServer(int fd, int waitMs) {
  pollfd watch{fd, POLLIN, 0};
  if (poll(&watch, 1, waitMs) <= 0) return 0;
  char buffer[256];
  return recv(fd, buffer, sizeof buffer, MSG_PEEK | MSG_DONTWAIT) <= 0;
}

std::string AskPage(int port) {
  return Exchange(port, "GET /hello HTTP/1.1\r\nConnection: close\r\n\r\n");
}

struct RequestCase {
  const char* Name;
  std::string Request;
  const char* StatusLine;
  std::vector<std::string> Contains;
  std::vector<std::string> Lacks;
};

TEST(WebServer, AnswersEachRequestByItsRouteOrWithTheRightError) {
  TestServer test(WebServerLimits(), AddTestRoutes);
  ASSERT_GT(test.Port, 0);
  const std::string close = "Host: 127.0.0.1\r\nConnection: close\r\n";
  const RequestCase cases[] = {
      {"a route",
       "GET /hello HTTP/1.1\r\n" + close + "\r\n",
       "HTTP/1.1 200 OK",
       {"\r\n\r\nhello", "Content-Length: 5", "X-Content-Type-Options: nosniff",
        "Content-Security-Policy: default-src 'none'", "Cache-Control: no-store",
        "frame-ancestors 'none'", "X-Frame-Options: DENY", "Referrer-Policy: no-referrer"},
       {}},
      {"the path without its query",
       "GET /hello?x=1 HTTP/1.1\r\n" + close + "\r\n",
       "HTTP/1.1 200 OK",
       {"hello"},
       {}},
      {"HEAD by the GET route",
       "HEAD /hello HTTP/1.1\r\n" + close + "\r\n",
       "HTTP/1.1 200 OK",
       {"Content-Length: 5"},
       {"hello"}},
      {"a body, headers read and replaced",
       "POST /echo?a=b HTTP/1.1\r\n" + close +
           "Content-Type: text/x-test\r\nContent-Length: 4\r\n\r\nabcd",
       "HTTP/1.1 200 OK",
       {"POST /echo?a=b abcd", "Content-Type: text/x-test", "Cache-Control: max-age=5"},
       {"no-store"}},
      {"another method",
       "POST /hello HTTP/1.1\r\n" + close + "Content-Length: 0\r\n\r\n",
       "HTTP/1.1 405",
       {"Allow: GET"},
       {"hello"}},
      {"another method on a stream",
       "DELETE /events HTTP/1.1\r\n" + close + "\r\n",
       "HTTP/1.1 405",
       {"Allow: GET"},
       {}},
      {"no such path",
       "GET /nothing HTTP/1.1\r\n" + close + "\r\n",
       "HTTP/1.1 404",
       {"X-Content-Type-Options: nosniff"},
       {}},
      {"no decoding of the path",
       "GET /hell%6f HTTP/1.1\r\n" + close + "\r\n",
       "HTTP/1.1 404",
       {},
       {}},
      {"a check refuses",
       "GET /hello HTTP/1.1\r\n" + close + "X-Refuse: 1\r\n\r\n",
       "HTTP/1.1 403",
       {"refused"},
       {"hello"}},
      {"a check refuses a stream",
       "GET /events HTTP/1.1\r\n" + close + "X-Refuse: 1\r\n\r\n",
       "HTTP/1.1 403",
       {"refused", "X-Frame-Options: DENY", "Referrer-Policy: no-referrer"},
       {"first"}},

      {"a head too large",
       "GET /hello HTTP/1.1\r\n" + close + "X-Big: " + std::string(9000, 'b') + "\r\n\r\n",
       "HTTP/1.1 431",
       {},
       {"hello"}},
      {"a body too large",
       "POST /echo HTTP/1.1\r\n" + close + "Content-Length: 5000\r\n\r\n" + std::string(5000, 'b'),
       "HTTP/1.1 413",
       {},
       {"bbbb"}},
      {"not HTTP", "HELLO THERE\r\n\r\n", "HTTP/1.1 400", {}, {}},
      // A body in chunks is refused on its head, before any chunk is read:
      // a lone carriage return after the last chunk once aborted the parser.
      {"a body in chunks",
       "POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r",
       "HTTP/1.1 411",
       {"Connection: close"},
       {"POST /echo"}},
      {"a body in chunks of several codings",
       "POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: gzip, chunked\r\n\r\n"
       "4\r\nabcd\r\n0\r\n\r\n",
       "HTTP/1.1 411",
       {},
       {"POST /echo"}},
      {"chunks to a stream",
       "GET /events HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
       "HTTP/1.1 411",
       {},
       {"first"}},
  };
  for (const RequestCase& c : cases) {
    const std::string reply = Exchange(test.Port, c.Request);
    EXPECT_EQ(reply.substr(0, reply.find("\r\n")).substr(0, std::strlen(c.StatusLine)),
              c.StatusLine)
        << c.Name;
    for (const std::string& text : c.Contains) EXPECT_NE(reply.find(text), reply.npos) << c.Name;
    for (const std::string& text : c.Lacks) EXPECT_EQ(reply.find(text), reply.npos) << c.Name;
  }
}

// A coding that does not end in chunked leaves the length of the body
// unknown, whatever Content-Length says: the request is refused and the
// connection closed, so that a request hidden after it is never answered.
TEST(WebServer, RefusesEveryTransferCodingThatDoesNotEndInChunked) {
  TestServer test(WebServerLimits(), AddTestRoutes);
  ASSERT_GT(test.Port, 0);
  for (const char* coding : {"chunked, identity", "gzip", "xchunked", "identity", ""}) {
    const std::string hidden = "GET /hello HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    const std::string reply = Exchange(
        test.Port,
        "POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: " + std::string(coding) +
            "\r\nContent-Length: " + std::to_string(hidden.size()) + "\r\n\r\n" + hidden + hidden);
    EXPECT_EQ(reply.substr(0, 12), "HTTP/1.1 400") << coding;
    EXPECT_EQ(reply.find("hello"), reply.npos) << coding;
    EXPECT_EQ(reply.find("POST /echo"), reply.npos) << coding;
  }
  EXPECT_NE(AskPage(test.Port).find("hello"), std::string::npos);
}

TEST(WebServer, AnswersSeveralRequestsOnOneConnection) {
  TestServer test(WebServerLimits(), AddTestRoutes);
  const int fd = Connect(test.Port);
  ASSERT_GE(fd, 0);
  std::string text;
  for (int i = 0; i < 3; ++i) {
    SendAll(fd, "GET /hello HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    const size_t before = text.size();
    ReadUntil(fd, text, [&](const std::string& t) {
      return t.size() >= before + 5 && t.compare(t.size() - 5, 5, "hello") == 0;
    });
    EXPECT_EQ(text.compare(before, 15, "HTTP/1.1 200 OK"), 0) << i;
  }
  close(fd);
}

// Clients that send their head one line at a time and never finish it hold
// no more than the deadline each, and meanwhile the page answers at once.
TEST(WebServer, SlowHeaderClientsAreClosedAtTheDeadlineAndHoldNothing) {
  WebServerLimits limits;
  limits.RequestDeadlineMs = 300;
  TestServer test(limits, AddTestRoutes);
  constexpr int SLOW_CLIENTS = 40;
  std::vector<int> slow;
  for (int i = 0; i < SLOW_CLIENTS; ++i) {
    slow.push_back(Connect(test.Port));
    SendAll(slow.back(), "GET /hello HTTP/1.1\r\nHost: 127.0.0.1\r\n");
  }
  const Clock::time_point started = Clock::now();
  std::vector<int> closedFlags(SLOW_CLIENTS, 0);
  int answered = 0;
  // Each round one more header line from every slow client that is still
  // open, and one whole request in between.
  for (int round = 0; round < 50; ++round) {
    for (int i = 0; i < SLOW_CLIENTS; ++i) {
      if (closedFlags[i]) continue;
      pollfd watch{slow[i], POLLIN, 0};
      char byte;
      if (poll(&watch, 1, 0) > 0 && read(slow[i], &byte, 1) <= 0) {
        closedFlags[i] = 1;
      } else {
        SendAll(slow[i], "X-Slow: " + std::to_string(round) + "\r\n");
      }
    }
    answered +=
        Exchange(test.Port, "GET /hello HTTP/1.1\r\nConnection: close\r\n\r\n").find("hello") !=
        std::string::npos;
    int open = 0;
    for (int flag : closedFlags) open += !flag;
    if (open == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  const auto took =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
  for (int i = 0; i < SLOW_CLIENTS; ++i) EXPECT_TRUE(closedFlags[i]) << "slow client " << i;
  EXPECT_GE(answered, 1);
  EXPECT_LT(took, WAIT_MS) << "slow clients were held far beyond the deadline";
  for (int fd : slow) close(fd);
  EXPECT_TRUE(WaitFor([&] { return CountConnections(test.Server) == 0; }));
}

std::string OpenStreamRequest() {
  return "GET /events HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/event-stream\r\n\r\n";
}

TEST(WebServer, SendsEveryPushedEventToEveryOpenStreamInOrder) {
  TestServer test(WebServerLimits(), AddTestRoutes);
  constexpr int STREAMS = 50;
  constexpr int PUSHES = 10;
  std::vector<int> fds;
  std::vector<std::string> texts(STREAMS);
  for (int i = 0; i < STREAMS; ++i) {
    fds.push_back(Connect(test.Port));
    SendAll(fds.back(), OpenStreamRequest());
  }
  for (int i = 0; i < STREAMS; ++i) {
    ReadUntil(fds[i], texts[i],
              [](const std::string& t) { return t.find("data: first\n\n") != t.npos; });
    ASSERT_EQ(texts[i].compare(0, 15, "HTTP/1.1 200 OK"), 0) << i;
    EXPECT_NE(texts[i].find("Content-Type: text/event-stream"), std::string::npos);
  }
  EXPECT_EQ(CountEventStreams(test.Server), STREAMS);

  std::thread pusher([&] {
    for (int k = 0; k < PUSHES; ++k) PushEvent(test.Server, "/events", std::to_string(k));
    PushEvent(test.Server, "/events", "two\nlines", "board");
    PushEvent(test.Server, "/elsewhere", "nobody");
  });
  pusher.join();
  std::string want;
  for (int k = 0; k < PUSHES; ++k) want += "data: " + std::to_string(k) + "\n\n";
  want += "event: board\ndata: two\ndata: lines\n\n";
  for (int i = 0; i < STREAMS; ++i) {
    ReadUntil(fds[i], texts[i], [&](const std::string& t) { return t.find(want) != t.npos; });
    const size_t body = texts[i].find("data: first\n\n") + 13;
    EXPECT_EQ(texts[i].substr(body), want) << "stream " << i;
  }
  for (int fd : fds) close(fd);
  EXPECT_TRUE(WaitFor([&] { return CountEventStreams(test.Server) == 0; }));
}

TEST(WebServer, RefusesStreamsAndConnectionsBeyondItsLimits) {
  WebServerLimits limits;
  limits.MaxEventStreams = 2;
  limits.MaxConnections = 4;
  limits.RequestDeadlineMs = 60000;  // room is made by the limit alone
  TestServer test(limits, AddTestRoutes);
  std::vector<int> streams;
  for (int i = 0; i < 2; ++i) {
    streams.push_back(Connect(test.Port));
    SendAll(streams.back(), OpenStreamRequest());
    std::string text;
    ReadUntil(streams.back(), text, [](const std::string& t) { return t.find("first") != t.npos; });
  }
  const std::string refused =
      Exchange(test.Port, "GET /events HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  EXPECT_EQ(refused.compare(0, 12, "HTTP/1.1 503"), 0) << refused;

  // Two streams and two idle connections fill the server. A new connection
  // takes the place of the idle one that came first; filled again, of the
  // next.
  const int idle1 = Connect(test.Port);
  const int idle2 = Connect(test.Port);
  ASSERT_TRUE(WaitFor([&] { return CountConnections(test.Server) == 4; }));
  EXPECT_NE(AskPage(test.Port).find("hello"), std::string::npos);
  EXPECT_TRUE(ClosedByServer(idle1, WAIT_MS));
  EXPECT_FALSE(ClosedByServer(idle2, 0));
  const int idle3 = Connect(test.Port);
  ASSERT_TRUE(WaitFor([&] { return CountConnections(test.Server) == 4; }));
  EXPECT_NE(AskPage(test.Port).find("hello"), std::string::npos);
  EXPECT_TRUE(ClosedByServer(idle2, WAIT_MS));
  EXPECT_FALSE(ClosedByServer(idle3, 0));
  close(idle3);
  EXPECT_TRUE(WaitFor([&] { return CountConnections(test.Server) == 2; }));

  // Streams and connections being answered are never closed to make room:
  // with two of each, a new connection is closed unanswered.
  std::vector<int> answering;
  std::vector<std::string> replies(2);
  for (int i = 0; i < 2; ++i) {
    answering.push_back(Connect(test.Port, 4096));
    SendAll(answering.back(), "GET /big HTTP/1.1\r\nConnection: close\r\n\r\n");
    ReadUntil(answering.back(), replies[i],
              [](const std::string& t) { return t.find("\r\n\r\n") != t.npos; });
  }
  ASSERT_EQ(CountConnections(test.Server), 4);
  EXPECT_EQ(AskPage(test.Port), "");
  PushEvent(test.Server, "/events", "still open");
  for (int fd : streams) {
    std::string text;
    ReadUntil(fd, text, [](const std::string& t) { return t.find("still open") != t.npos; });
    EXPECT_NE(text.find("data: still open\n\n"), std::string::npos);
  }
  for (int i = 0; i < 2; ++i) {
    std::string& reply = replies[i];
    ReadUntil(answering[i], reply, [](const std::string&) { return false; });
    EXPECT_EQ(reply.compare(0, 15, "HTTP/1.1 200 OK"), 0);
    EXPECT_EQ(reply.compare(reply.size() - 3, 3, "end"), 0) << reply.size() << " bytes";
    close(answering[i]);
  }
  ASSERT_TRUE(WaitFor([&] { return CountConnections(test.Server) == 2; }));
  EXPECT_NE(AskPage(test.Port).find("hello"), std::string::npos);
  close(streams[0]);
  ASSERT_TRUE(WaitFor([&] { return CountEventStreams(test.Server) == 1; }));
  close(idle1);
  close(idle2);
  close(streams[1]);
}

// A client that holds every connection idle, and opens more as the server
// closes them, cannot keep the page away: round after round the page is
// answered and the oldest idle connections make way. A connection that has
// sent its head and is still sending its body goes only after every one
// still in its head.
TEST(WebServer, ThePageStaysReachableWhileAClientHoldsEveryConnectionIdle) {
  WebServerLimits limits;
  limits.MaxConnections = 40;
  limits.RequestDeadlineMs = 60000;  // room is made by the limit alone
  TestServer test(limits, AddTestRoutes);
  const int posting = Connect(test.Port);
  SendAll(posting, "POST /echo HTTP/1.1\r\nConnection: close\r\nContent-Length: 4\r\n\r\nab");
  // A kept-alive connection waits for its next head like any idle one.
  const int kept = Connect(test.Port);
  SendAll(kept, "GET /hello HTTP/1.1\r\n\r\n");
  std::string keptText;
  ReadUntil(kept, keptText, [](const std::string& t) { return t.find("hello") != t.npos; });
  std::vector<int> idle;  // in the order they were opened
  constexpr int ROUNDS = 30;
  constexpr int PER_ROUND = 3;
  int answered = 0;
  for (int round = 0; round < ROUNDS; ++round) {
    // Fill every free place, and a few more.
    while (static_cast<int>(idle.size()) < limits.MaxConnections + PER_ROUND * (round + 1)) {
      idle.push_back(Connect(test.Port));
      // Half of them have begun their head.
      if (idle.size() % 2) SendAll(idle.back(), "GET /hello HTTP/1.1\r\nX-Idle: 1\r\n");
    }
    ASSERT_TRUE(WaitFor([&] { return CountConnections(test.Server) == limits.MaxConnections; }))
        << "round " << round << ": " << CountConnections(test.Server);
    answered += AskPage(test.Port).find("hello") != std::string::npos;
  }
  EXPECT_EQ(answered, ROUNDS);
  EXPECT_TRUE(ClosedByServer(kept, WAIT_MS));
  // The oldest idle connections were closed, the newest are open: all
  // places but the post's and the one the last page request freed.
  const int opened = static_cast<int>(idle.size());
  const int stillOpen = limits.MaxConnections - 2;
  for (int i = 0; i < opened; ++i) {
    const int oldFlag = i < opened - stillOpen;
    EXPECT_EQ(ClosedByServer(idle[i], oldFlag ? WAIT_MS : 0), oldFlag)
        << "idle connection " << i << " of " << opened;
  }
  // The post, still in its body, was kept and is answered once whole.
  SendAll(posting, "cd");
  EXPECT_NE(ReadUntilClosed(posting).find("POST /echo abcd"), std::string::npos);
  close(posting);
  close(kept);
  for (int fd : idle) close(fd);
  EXPECT_TRUE(WaitFor([&] { return CountConnections(test.Server) == 0; }));
}

TEST(WebServer, ClosesAStreamWhoseClientStopsReading) {
  WebServerLimits limits;
  limits.MaxStreamBacklog = 64 * 1024;
  TestServer test(limits, AddTestRoutes);
  const int reading = Connect(test.Port);
  const int stalled = Connect(test.Port, 4096);
  SendAll(reading, OpenStreamRequest());
  SendAll(stalled, OpenStreamRequest());
  ASSERT_TRUE(WaitFor([&] { return CountEventStreams(test.Server) == 2; }));
  // Far more than the socket buffers hold; the reading client takes each
  // event before the next is pushed, the stalled one nothing.
  const std::string big(16 * 1024, 'x');
  constexpr int PUSHES = 400;
  int received = 0;
  for (int k = 0; k < PUSHES && CountEventStreams(test.Server) == 2; ++k) {
    const std::string end = std::to_string(k) + "\n\n";
    PushEvent(test.Server, "/events", big + std::to_string(k));
    std::string text;
    ReadUntil(reading, text, [&](const std::string& t) {
      return t.size() >= end.size() && t.compare(t.size() - end.size(), end.size(), end) == 0;
    });
    received +=
        text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    if (received <= k) break;
  }
  EXPECT_GT(received, 0);
  EXPECT_LT(received, PUSHES) << "the stalled stream was never closed";
  EXPECT_TRUE(WaitFor([&] { return CountEventStreams(test.Server) == 1; }));
  close(reading);
  close(stalled);
}
// States pushed to a stream whose client stops reading replace each other
// while they wait: the stream holds two at most, stays open, and once its
// client reads again, ends with the newest state.
TEST(WebServer, AStreamOfStatesHoldsOnlyTheNewestForAStalledClient) {
  WebServerLimits limits;
  limits.MaxStreamBacklog = 64 * 1024;
  TestServer test(limits, AddTestRoutes);
  const int reading = Connect(test.Port);
  const int stalled = Connect(test.Port, 4096);
  SendAll(reading, OpenStreamRequest());
  SendAll(stalled, OpenStreamRequest());
  ASSERT_TRUE(WaitFor([&] { return CountEventStreams(test.Server) == 2; }));
  const std::string big(16 * 1024, 'x');
  constexpr int PUSHES = 400;
  std::string text;
  for (int k = 0; k < PUSHES; ++k) {
    const std::string end = std::to_string(k) + "\n\n";
    PushState(test.Server, "/events", big + std::to_string(k));
    ReadUntil(reading, text, [&](const std::string& t) {
      return t.size() >= end.size() && t.compare(t.size() - end.size(), end.size(), end) == 0;
    });
    ASSERT_EQ(text.compare(text.size() - end.size(), end.size(), end), 0) << k;
    text.clear();
    ASSERT_EQ(CountEventStreams(test.Server), 2) << "a stream was closed at push " << k;
  }
  // The one under way and the one waiting, each a little over big; what
  // the kernel's socket buffers took before is the kernel's. The reading
  // client may hold the last state until the server sees its write done,
  // which can come after the client has read it.
  EXPECT_TRUE(WaitFor([&] { return CountQueuedStreamBytes(test.Server) <= 2 * (big.size() + 64); }))
      << CountQueuedStreamBytes(test.Server) << " bytes queued";
  std::string late;
  const std::string newest = std::to_string(PUSHES - 1) + "\n\n";
  ReadUntil(stalled, late, [&](const std::string& t) {
    return t.size() >= newest.size() &&
           t.compare(t.size() - newest.size(), newest.size(), newest) == 0;
  });
  EXPECT_EQ(late.compare(late.size() - newest.size(), newest.size(), newest), 0);
  close(reading);
  close(stalled);
  EXPECT_TRUE(WaitFor([&] { return CountEventStreams(test.Server) == 0; }));
}
// Every connection holds a descriptor: below the process's limit there
// must be room for the program's own, and the streams must leave room for
// the pages' requests.
TEST(WebServer, FitsItsLimitsToTheDescriptorLimit) {
  WebServerLimits defaults;
  struct Case {
    long Descriptors;
    int Connections;
    int Streams;
  };
  const Case cases[] = {
      {1 << 20, defaults.MaxConnections, defaults.MaxEventStreams},
      {1024, defaults.MaxConnections, defaults.MaxEventStreams},
      {700, 636, 477},
      {200, 136, 102},
      {80, 16, 0},
      {10, 1, 0},
  };
  for (const Case& c : cases) {
    const WebServerLimits fitted = FitToDescriptorLimit(defaults, c.Descriptors);
    EXPECT_EQ(fitted.MaxConnections, c.Connections) << c.Descriptors;
    EXPECT_EQ(fitted.MaxEventStreams, c.Streams) << c.Descriptors;
    EXPECT_EQ(fitted.MaxRequestHead, defaults.MaxRequestHead);
  }
  // Small limits of its own fit already and stay.
  WebServerLimits small;
  small.MaxConnections = 4;
  small.MaxEventStreams = 2;
  EXPECT_EQ(FitToDescriptorLimit(small, 1024).MaxEventStreams, 2);
}
}  // namespace
