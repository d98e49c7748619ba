/*
 * Turns raw protocol lines into commands and results into framed replies, keeping no state between
 * calls. A line goes through CleanCommandLine first and SplitCommandLine second: the splitter
 * breaks words at spaces alone and relies on tabs having become spaces. Both kinds of reply pass
 * through Frame, which writes the mark, the id if there is one, the text and the closing empty
 * line.
 */
#include "protocol/framing.h"

#include <cctype>

namespace {
std::string IdText(long long id) { return id < 0 ? std::string() : std::to_string(id); }

// The text of a reply: line ends at its end dropped, and an empty line
// inside it, which would end the reply early, written as a single space.
std::string ReplyBody(const std::string& text) {
  size_t end = text.size();
  while (end > 0 && text[end - 1] == '\n') --end;
  std::string body;
  for (size_t i = 0; i < end; ++i) {
    body.push_back(text[i]);
    // "a\n\nb" becomes "a\n \nb"; three breaks in a row get two spaces, one after each break that
    // another follows.
    if (text[i] == '\n' && i + 1 < end && text[i + 1] == '\n') body.push_back(' ');
  }
  return body;
}

std::string Frame(char mark, long long id, const std::string& text) {
  std::string reply(1, mark);
  reply += IdText(id);
  const std::string body = ReplyBody(text);
  if (!body.empty()) reply += " " + body;
  return reply + "\n\n";
}
}  // namespace

std::string CleanCommandLine(const std::string& raw) {
  std::string cleaned;
  for (char c : raw) {
    if (c == '#') break;
    if (c == '\t') c = ' ';
    const unsigned char u = static_cast<unsigned char>(c);
    // The test is on the unsigned value, so bytes from 128 up are kept. The carriage return of a
    // CRLF line end is dropped here.
    if (u < 32 || u == 127) continue;
    cleaned.push_back(c);
  }
  return cleaned;
}

bool SplitCommandLine(const std::string& cleaned, CommandLine& command) {
  command = CommandLine{};
  std::vector<std::string> words;
  size_t i = 0;
  while (i < cleaned.size()) {
    while (i < cleaned.size() && cleaned[i] == ' ') ++i;
    const size_t start = i;
    while (i < cleaned.size() && cleaned[i] != ' ') ++i;
    if (i > start) words.push_back(cleaned.substr(start, i - start));
  }
  if (words.empty()) return false;
  size_t first = 0;
  const std::string& head = words[0];
  // A number of ten or more digits is taken as the name instead, so stoll below cannot overflow.
  bool allDigits = head.size() <= MAX_ID_DIGITS;
  for (char c : head)
    if (!std::isdigit(static_cast<unsigned char>(c))) allDigits = false;
  if (allDigits) {
    command.Id = std::stoll(head);
    first = 1;
  }
  if (first < words.size()) command.Name = words[first];
  for (size_t k = first + 1; k < words.size(); ++k) command.Arguments.push_back(words[k]);
  return true;
}

std::string SuccessReply(long long id, const std::string& result) { return Frame('=', id, result); }

std::string FailureReply(long long id, const std::string& code, const std::string& message) {
  return Frame('?', id, message.empty() ? code : code + " " + message);
}
