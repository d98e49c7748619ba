/*
 * Checks how a ReplyReader turns a byte stream into ProtocolReply records. A reply opens with '='
 * for success or '?' for failure, may carry an id right after that sign, and ends at an empty
 * line. The reader holds the open reply between calls of FeedReplies, which appends each finished
 * one to the caller's list.
 */
#include "display/play/reply_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The framing of the game's replies, however the bytes arrive.

namespace {
// A single reader serves all chunks, since a reply may begin in one and end in another. A reply
// still open at the end is not returned.
std::vector<ProtocolReply> ReadAll(const std::string& bytes, size_t chunk) {
  ReplyReader reader;
  std::vector<ProtocolReply> done;
  for (size_t at = 0; at < bytes.size(); at += chunk) {
    FeedReplies(reader, bytes.data() + at, std::min(chunk, bytes.size() - at), done);
  }
  return done;
}

// An id must touch the sign: "=3 F3" has id 3, but "= 2" has none, reported as -1, and the text
// "2". After '?' the first word is the code. The stray line outside a reply is ignored, and "\r\n"
// inside one becomes "\n".
TEST(ReplyReader, SplitsRepliesWithTheirIdsCodesAndLines) {
  const std::string bytes =
      "= 2\n\n"
      "=3 F3\n\n"
      "?4 illegal_move The target is not on the board\n\n"
      "stray line\n"
      "=\n\n"
      "=12 first\r\nsecond\n\n"
      "? not_now\n\n";
  struct Expected {
    long Id;
    int OkFlag;
    const char* Code;
    const char* Text;
  };
  const Expected expected[] = {
      {-1, 1, "", "2"},
      {3, 1, "", "F3"},
      {4, 0, "illegal_move", "The target is not on the board"},
      {-1, 1, "", ""},
      {12, 1, "", "first\nsecond"},
      {-1, 0, "not_now", ""},
  };
  // Whole, and byte by byte as a slow pipe hands them over.
  for (size_t chunk : {bytes.size(), size_t{1}, size_t{7}}) {
    const std::vector<ProtocolReply> done = ReadAll(bytes, chunk);
    // Stops on a wrong count, because the loop below indexes expected by the position in done.
    ASSERT_EQ(done.size(), std::size(expected)) << chunk;
    for (size_t i = 0; i < done.size(); ++i) {
      EXPECT_EQ(done[i].Id, expected[i].Id) << i;
      EXPECT_EQ(done[i].OkFlag, expected[i].OkFlag) << i;
      EXPECT_EQ(done[i].Code, expected[i].Code) << i;
      EXPECT_EQ(done[i].Text, expected[i].Text) << i;
    }
  }
}

TEST(ReplyReader, KeepsAReplyOpenUntilItsEmptyLine) {
  ReplyReader reader;
  std::vector<ProtocolReply> done;
  const std::string start = "=5 {\"board\":";
  FeedReplies(reader, start.data(), start.size(), done);
  EXPECT_TRUE(done.empty());
  const std::string end = "1}\n";
  FeedReplies(reader, end.data(), end.size(), done);
  // This newline only ends the text line; the next one, on its own, forms the empty line that
  // closes the reply.
  EXPECT_TRUE(done.empty());
  FeedReplies(reader, "\n", 1, done);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].Text, "{\"board\":1}");
}

TEST(ReplyReader, CutsAnOverlongReplyButKeepsTheNextInStep) {
  // The id survives the cut, but the '=' reply now reports failure. Its rest, including "more", is
  // skipped up to the empty line, so "=2 ok" is still read as a reply of its own.
  std::string bytes = "=1 " + std::string(MAX_REPLY_BYTES + 10, 'x') + "\nmore\n\n=2 ok\n\n";
  bytes += std::string(MAX_REPLY_BYTES + 10, '=') + "\n=3\n\n";
  const std::vector<ProtocolReply> done = ReadAll(bytes, 65536);
  ASSERT_EQ(done.size(), 3u);
  EXPECT_EQ(done[0].Id, 1);
  EXPECT_EQ(done[0].OkFlag, 0);
  EXPECT_EQ(done[0].Code, "too_long");
  EXPECT_LT(done[0].Text.size(), 100u);
  EXPECT_EQ(done[1].Id, 2);
  EXPECT_EQ(done[1].Text, "ok");
  // A line of '=' signs starts a reply of its own, which is cut, and the
  // next line up to the empty one belongs to it.
  EXPECT_EQ(done[2].Code, "too_long");
}
}  // namespace
