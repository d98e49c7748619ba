#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The replies of the game protocol as the game writes them on its standard
// output: "=[id] result" for a success, "?[id] code message" for a
// failure, on one or more lines, each reply ended by one empty line. The
// game writes nothing else there; a stray line outside a reply is dropped.

// A reply longer than this (a state holds at most a few hundred kilobytes)
// is cut there and taken as a failure, so that a game that never ends a
// line cannot fill the display's memory.
constexpr size_t MAX_REPLY_BYTES = 4 << 20;

struct ProtocolReply {
  long Id = -1;      // -1 when the command had none
  int OkFlag = 0;    // '=' rather than '?'
  std::string Code;  // of a failure: the code word, e.g. "illegal_move"
  std::string Text;  // the result, or the failure's message; lines joined by '\n'
};

struct ReplyReader {
  std::string Line;  // the line read so far
  int InReplyFlag = 0;
  int CutFlag = 0;       // the reply outgrew MAX_REPLY_BYTES
  int DroppingFlag = 0;  // the rest of an overlong line is skipped
  ProtocolReply Current;
};

// Reads the next bytes; every reply completed by them is added to done, in
// the order the game wrote them.
void FeedReplies(ReplyReader& reader, const char* data, size_t size,
                 std::vector<ProtocolReply>& done);
