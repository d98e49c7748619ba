#pragma once

#include <string>
#include <vector>

// The framing of the game protocol, as in the Go Text Protocol version 2:
// a command line is "[id] name [arguments]", a reply "=[id] result" or
// "?[id] code message", ended by one empty line.

// One command line as read. Id is -1 when the line has none.
struct CommandLine {
  long long Id = -1;
  std::string Name;
  std::vector<std::string> Arguments;
};

// The longest id: nine digits fit every int and any counter a front end keeps.
constexpr int MAX_ID_DIGITS = 9;

// Cleans a raw input line as the framing wants it: control characters other
// than tab are dropped, tabs read as spaces, and a "#" starts a comment that
// runs to the end of the line.
std::string CleanCommandLine(const std::string& raw);

// Splits a cleaned line. Returns false for a line with nothing to do (empty
// or only a comment). A leading number is the id; a line of an id alone has
// an empty Name.
bool SplitCommandLine(const std::string& cleaned, CommandLine& command);

// The framed replies, each ending with the empty line. A result of several
// lines keeps its line breaks; an empty line inside it would end the reply
// early, so it is written as a single space.
std::string SuccessReply(long long id, const std::string& result);
std::string FailureReply(long long id, const std::string& code, const std::string& message);
