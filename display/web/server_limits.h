#pragma once

#include <cstddef>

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
  // A stream whose client falls this far behind is closed; its page
  // reconnects and starts again from the current state.
  size_t MaxStreamBacklog = 1 << 20;
  // A comment line now and then keeps idle streams open through proxies and
  // finds pages that went away.
  int StreamKeepaliveMs = 15000;
};
