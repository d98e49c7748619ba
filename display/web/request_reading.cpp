#include "display/web/request_reading.h"

#include <boost/beast/http/error.hpp>
#include <boost/beast/http/field.hpp>
#include <cstdint>

namespace http = boost::beast::http;

void LimitRequestParser(RequestParser& parser, int maxHead, int maxBody) {
  parser.header_limit(static_cast<std::uint32_t>(maxHead));
  parser.body_limit(static_cast<std::uint64_t>(maxBody));
}

int RefusedFraming(const RequestParser& parser) {
  const auto& head = parser.get();
  if (head.find(http::field::transfer_encoding) == head.end()) return 0;
  // The parser knows a body in chunks only when chunked is the last coding
  // of an HTTP/1.1 request; anything else cannot be framed at all.
  return parser.chunked() ? 411 : 400;
}

int ReadFailureStatus(const boost::beast::error_code& ec) {
  if (ec == http::error::header_limit || ec == http::error::buffer_overflow) return 431;
  if (ec == http::error::body_limit) return 413;
  if (ec.category() == boost::beast::error_code(http::error::end_of_stream).category() &&
      ec != http::error::end_of_stream && ec != http::error::partial_message)
    return 400;
  return 0;
}
