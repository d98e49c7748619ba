#pragma once

#include <boost/beast/core/error.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

// The steps of reading one request that do not touch a socket, shared by
// the server and the fuzzing of its parsing: the parser's limits, the check
// of the head before any of the body is read, and the status that answers a
// request that could not be read.

using RequestParser = boost::beast::http::request_parser<boost::beast::http::string_body>;

// Sets the limits of head and body, in bytes, on a fresh parser.
void LimitRequestParser(RequestParser& parser, int maxHead, int maxBody);

// Run once the head is read, before the body. The page sends its bodies
// with a length, never in chunks, and a request framed by a transfer coding
// is where one server and another disagree on where it ends: any request
// with a Transfer-Encoding is refused. 411 when it ends in chunked (a length
// is required), 400 for any other coding. 0 lets the request go on.
int RefusedFraming(const RequestParser& parser);

// The status that answers a request that could not be read: 431 for a head
// too large, 413 for a body too large, 400 for one that is not HTTP, or 0
// when there is nobody to answer (a time-out, the end of the stream, a
// reset).
int ReadFailureStatus(const boost::beast::error_code& ec);
