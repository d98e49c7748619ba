// Requests to the page server from anywhere, fed to its parser the way a
// socket delivers them, in pieces: the head first, its framing checked,
// then the body. Built with assertions on, so that a fault inside the
// parser ends the run as a fault of ours would. Every request is either
// read whole within the limits, refused with a status, or left unanswered.
#include <boost/asio/buffer.hpp>
#include <boost/beast/http/error.hpp>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string>

#include "display/web/request_reading.h"
#include "display/web/web_server.h"

namespace net = boost::asio;
namespace http = boost::beast::http;

namespace {
// Feeds the parser until cond holds, taking the input in pieces of piece
// bytes at most. Returns the parser's error; need_more is no error here,
// the end of the input becomes the end of the stream.
template <class Condition>
boost::beast::error_code Feed(RequestParser& parser, std::string& pending, const uint8_t*& data,
                              const uint8_t* end, size_t piece, Condition cond) {
  boost::beast::error_code ec;
  while (!cond()) {
    if (!pending.empty()) {
      const size_t used = parser.put(net::buffer(pending), ec);
      assert(used <= pending.size());
      pending.erase(0, used);
      if (ec && ec != http::error::need_more) return ec;
      if (!ec && used > 0) continue;
    }
    if (data == end) {
      // As the server's read does at the end of the stream.
      if (!parser.got_some()) return http::error::end_of_stream;
      parser.put_eof(ec);
      if (ec) return ec;
      assert(parser.is_done());
      return {};
    }
    const size_t take = std::min(piece, static_cast<size_t>(end - data));
    pending.append(reinterpret_cast<const char*>(data), take);
    data += take;
  }
  return {};
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The first byte says how the input arrives: one byte at a time up to
  // all of it at once.
  const size_t piece = static_cast<size_t>(data[0]) * 16 + 1;
  const uint8_t* at = data + 1;
  const uint8_t* const end = data + size;
  const WebServerLimits limits;
  RequestParser parser;
  LimitRequestParser(parser, limits.MaxRequestHead, limits.MaxRequestBody);
  std::string pending;

  // Step 1. The head.
  boost::beast::error_code ec =
      Feed(parser, pending, at, end, piece, [&] { return parser.is_header_done(); });
  if (ec) {
    // A Content-Length beyond the limit is refused with the head.
    const int status = ReadFailureStatus(ec);
    assert(status == 0 || status == 400 || status == 413 || status == 431);
    return 0;
  }

  // Step 2. Its framing: no request with a transfer coding gets further.
  const int refused = RefusedFraming(parser);
  const auto& head = parser.get();
  const bool coded = head.find(http::field::transfer_encoding) != head.end();
  assert(coded == (refused != 0));
  assert(refused == 0 || refused == 400 || refused == 411);
  if (refused) return 0;
  assert(!parser.chunked());

  // Step 3. The body, read eagerly as the server reads it.
  parser.eager(true);
  ec = Feed(parser, pending, at, end, piece, [&] { return parser.is_done(); });
  if (ec) {
    const int status = ReadFailureStatus(ec);
    assert(status == 0 || status == 400 || status == 413);
    return 0;
  }
  const std::string& body = parser.get().body();
  assert(body.size() <= static_cast<size_t>(limits.MaxRequestBody));
  if (parser.content_length()) assert(body.size() == *parser.content_length());
  return 0;
}
