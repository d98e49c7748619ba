#include "display/play/reply_reader.h"

#include <utility>

namespace {
// The first line of a reply: the sign, the id, then the result (or the
// code word and the message).
void StartReply(ReplyReader& r, const std::string& line) {
  r.InReplyFlag = 1;
  r.CutFlag = 0;
  r.Current = ProtocolReply{};
  r.Current.OkFlag = line[0] == '=';
  size_t at = 1;
  long id = -1;
  while (at < line.size() && line[at] >= '0' && line[at] <= '9' && at < 19) {
    id = (id < 0 ? 0 : id * 10) + (line[at] - '0');
    ++at;
  }
  r.Current.Id = id;
  while (at < line.size() && line[at] == ' ') ++at;
  std::string rest = line.substr(at);
  if (!r.Current.OkFlag) {
    const size_t space = rest.find(' ');
    r.Current.Code = rest.substr(0, space);
    rest = space == std::string::npos ? std::string() : rest.substr(space + 1);
  }
  r.Current.Text = std::move(rest);
}

void TakeLine(ReplyReader& r, std::string& line, std::vector<ProtocolReply>& done) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (!r.InReplyFlag) {
    if (!line.empty() && (line[0] == '=' || line[0] == '?')) StartReply(r, line);
  } else if (line.empty()) {
    r.InReplyFlag = 0;
    if (r.CutFlag) {
      r.Current.OkFlag = 0;
      r.Current.Code = "too_long";
      r.Current.Text = "The game's answer was too long.";
    }
    done.push_back(std::move(r.Current));
  } else if (!r.CutFlag) {
    r.Current.Text += '\n';
    r.Current.Text += line;
  }
  line.clear();
}
}  // namespace

void FeedReplies(ReplyReader& r, const char* data, size_t size, std::vector<ProtocolReply>& done) {
  for (size_t i = 0; i < size; ++i) {
    const char ch = data[i];
    if (ch == '\n') {
      if (r.DroppingFlag) {
        r.DroppingFlag = 0;
      } else {
        TakeLine(r, r.Line, done);
      }
      continue;
    }
    if (r.DroppingFlag) continue;
    if (r.Line.size() + r.Current.Text.size() >= MAX_REPLY_BYTES) {
      // The rest of the line is dropped; a reply it belongs to (or starts)
      // still ends at its empty line, so that the replies stay in step
      // with the commands.
      if (!r.InReplyFlag && (r.Line[0] == '=' || r.Line[0] == '?')) {
        StartReply(r, r.Line.substr(0, 24));
      }
      if (r.InReplyFlag) r.CutFlag = 1;
      r.Line.clear();
      r.DroppingFlag = 1;
      continue;
    }
    r.Line += ch;
  }
}
