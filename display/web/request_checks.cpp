#include "display/web/request_checks.h"

#include <sys/random.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {
// The number arguments the page may send; beyond them the game would think
// for hours or step nowhere.
constexpr int MAX_STEPS = 1000;
// Every level the game takes: it reads a level as an int. The player who
// sets a high level waits for it, as at the terminal.
constexpr int MAX_LEVEL = INT_MAX;
// An analysis searches every position of the game at its level.
constexpr int MAX_ANALYSE_LEVEL = 1000000;
constexpr int MAX_PLAYERS = 2;
// A time per move of a minute at most: a page waits for every move.
constexpr int MAX_MOVE_TIME_MS = 60000;

struct ActionWord {
  const char* Word;
  PageActionKind Kind;
  // 0 no argument, 1 a number (0 to Max), 2 a move, 3 a save name, 4 a
  // colour, 5 an engine; an
  // argument in brackets may be left out (OptionalFlag).
  int Argument;
  int OptionalFlag;
  int Max;
};

const ActionWord ACTION_WORDS[] = {
    {"move", ACTION_MOVE, 2, 0, 0},
    {"new", ACTION_NEW, 0, 0, 0},
    {"undo", ACTION_UNDO, 0, 0, 0},
    {"back", ACTION_BACK, 1, 1, MAX_STEPS},
    {"forward", ACTION_FORWARD, 1, 1, MAX_STEPS},
    {"goto", ACTION_GOTO, 1, 0, MAX_STEPS},
    {"cont", ACTION_CONT, 0, 0, 0},
    {"stop", ACTION_STOP, 0, 0, 0},
    {"hint", ACTION_HINT, 0, 0, 0},
    {"save", ACTION_SAVE, 3, 0, 0},
    {"load", ACTION_LOAD, 3, 0, 0},
    {"level", ACTION_LEVEL, 1, 0, MAX_LEVEL},
    {"players", ACTION_PLAYERS, 1, 0, MAX_PLAYERS},
    {"analyse", ACTION_ANALYSE, 1, 0, MAX_ANALYSE_LEVEL},
    {"color", ACTION_COLOR, 4, 0, 0},
    {"engine", ACTION_ENGINE, 5, 0, 0},
    {"movetime", ACTION_MOVETIME, 1, 0, MAX_MOVE_TIME_MS},
};

int IsSquare(const char* p) {
  return ((p[0] >= 'A' && p[0] <= 'O') || (p[0] >= 'a' && p[0] <= 'o')) && p[1] >= '1' &&
         p[1] <= '9';
}

// A placement ("C5"), a stack move ("A3-C3") or "pass", as the page sends
// them; the game itself decides whether the move is legal.
int ReadMoveText(const std::string& text, std::string& move) {
  if (text == "pass" || text == "PASS") {
    move = "pass";
    return 1;
  }
  const char* p = text.c_str();
  if (text.size() == 2 && IsSquare(p)) {
    move = text;
  } else if (text.size() == 5 && IsSquare(p) && p[2] == '-' && IsSquare(p + 3)) {
    move = text;
  } else {
    return 0;
  }
  for (char& ch : move) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return 1;
}

// Decimal digits of the largest int.
constexpr size_t MAX_NUMBER_DIGITS = 10;

int ReadNumber(const std::string& text, int max, int& value) {
  if (text.empty() || text.size() > MAX_NUMBER_DIGITS) return 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return 0;
  }
  const long long v = std::strtoll(text.c_str(), nullptr, 10);
  if (v > max) return 0;
  value = static_cast<int>(v);
  return 1;
}

int HexValue(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return -1;
}

int EqualsIgnoringCase(const std::string& text, size_t from, size_t length, const char* word) {
  if (std::strlen(word) != length) return 0;
  for (size_t i = 0; i < length; ++i) {
    if (std::tolower(static_cast<unsigned char>(text[from + i])) != word[i]) return 0;
  }
  return 1;
}
}  // namespace

int MakeRunToken(char (&out)[RUN_TOKEN_CHARS + 1]) {
  unsigned char bytes[RUN_TOKEN_CHARS / 2];
  size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return 1;
    got += static_cast<size_t>(n);
  }
  const char* const digits = "0123456789abcdef";
  for (size_t i = 0; i < sizeof bytes; ++i) {
    out[2 * i] = digits[bytes[i] >> 4];
    out[2 * i + 1] = digits[bytes[i] & 15];
  }
  out[RUN_TOKEN_CHARS] = '\0';
  return 0;
}

int FindQueryValue(const std::string& query, const char* name, std::string& value) {
  const std::string key = std::string(name) + "=";
  size_t start = 0;
  while (start <= query.size()) {
    size_t end = query.find('&', start);
    if (end == std::string::npos) end = query.size();
    if (query.compare(start, key.size(), key) == 0 && start + key.size() <= end) {
      value = query.substr(start + key.size(), end - start - key.size());
      return 1;
    }
    start = end + 1;
  }
  return 0;
}

int TokenMatches(const char* runToken, const std::string& given) {
  if (std::strlen(runToken) != RUN_TOKEN_CHARS || given.size() != RUN_TOKEN_CHARS) return 0;
  unsigned difference = 0;
  for (int i = 0; i < RUN_TOKEN_CHARS; ++i) {
    difference |= static_cast<unsigned>(runToken[i] ^ given[static_cast<size_t>(i)]);
    // Only the digits the token is made of can match.
    if (HexValue(given[static_cast<size_t>(i)]) < 0) difference |= 1u;
  }
  return difference == 0;
}

int HostIsAllowed(const std::string& host, int port) {
  const size_t colon = host.rfind(':');
  const size_t nameLength = colon == std::string::npos ? host.size() : colon;
  if (!EqualsIgnoringCase(host, 0, nameLength, "127.0.0.1") &&
      !EqualsIgnoringCase(host, 0, nameLength, "localhost")) {
    return 0;
  }
  if (colon == std::string::npos) return port == 80;
  int given = 0;
  return ReadNumber(host.substr(colon + 1), 65535, given) && given == port &&
         host.substr(colon + 1) == std::to_string(port);
}

int OriginIsAllowed(const std::string* origin, int port) {
  if (origin == nullptr) return 1;
  const std::string suffix = ":" + std::to_string(port);
  return *origin == "http://127.0.0.1" + suffix || *origin == "http://localhost" + suffix;
}

int SaveNameIsOk(const std::string& name, const char*& why) {
  if (name.empty()) {
    why = "Type a name to save or load the game under.";
    return 0;
  }
  if (name.size() > static_cast<size_t>(MAX_SAVE_NAME)) {
    why = "The name is too long (at most 40 characters).";
    return 0;
  }
  for (char ch : name) {
    if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '_' && ch != '-' && ch != '.') {
      why =
          "A name may hold only letters, digits, '_', '-' and '.': games are kept in the "
          "game's own folder.";
      return 0;
    }
  }
  if (name[0] == '.' || name[0] == '-' || name.find("..") != std::string::npos) {
    why = "A name may not begin with '.' or '-' nor hold \"..\".";
    return 0;
  }
  return 1;
}

int ParsePageAction(const std::string& body, PageAction& action, std::string& error) {
  if (body.size() > MAX_ACTION_BODY) {
    error = "The request is too long.";
    return 0;
  }
  for (char ch : body) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c > 0x7e) {
      error = "The request holds a character that is not printable text.";
      return 0;
    }
  }
  const size_t space = body.find(' ');
  const std::string word = body.substr(0, space);
  std::string argument = space == std::string::npos ? "" : body.substr(space + 1);
  // A move may name the half-move it was chosen in ("move A3-C3 17"), so
  // that a click on a board that is no longer shown plays nothing.
  std::string chosenIn;
  const size_t second = argument.find(' ');
  if (word == "move" && second != std::string::npos) {
    chosenIn = argument.substr(second + 1);
    argument.resize(second);
  }
  // A name with a space gets the rule for names.
  const int nameFlag = word == "save" || word == "load";
  if (argument.find(' ') != std::string::npos && !nameFlag) {
    error = "An action takes at most one argument.";
    return 0;
  }
  for (const ActionWord& entry : ACTION_WORDS) {
    if (word != entry.Word) continue;
    action = PageAction{entry.Kind, "", 0};
    if (argument.empty() && (entry.Argument == 0 || entry.OptionalFlag)) {
      action.Number = 1;
      return 1;
    }
    switch (entry.Argument) {
      case 0:
        error = "The action \"" + word + "\" takes no argument.";
        return 0;
      case 1:
        if (ReadNumber(argument, entry.Max, action.Number)) return 1;
        error = "The action \"" + word + "\" needs a number from 0 to " +
                std::to_string(entry.Max) + ".";
        return 0;
      case 2:
        if (!ReadMoveText(argument, action.Text)) {
          error = "\"" + argument.substr(0, 12) + "\" is not a move: a move is a space (C5), " +
                  "two spaces (A3-C3) or \"pass\".";
          return 0;
        }
        action.Number = -1;
        if (chosenIn.empty() || ReadNumber(chosenIn, MAX_STEPS, action.Number)) return 1;
        error = "After the move comes the number of the half-move it was chosen in, or nothing.";
        return 0;
      case 4:
        if (argument == "w" || argument == "b" || argument == "r") {
          action.Text = argument;
          return 1;
        }
        error = "The colour is w (white), b (black) or r (random).";
        return 0;
      case 5:
        if (argument == "classic" || argument == "strong") {
          action.Text = argument;
          return 1;
        }
        error = "The engine is classic or strong.";
        return 0;
      default: {
        const char* why = nullptr;
        if (SaveNameIsOk(argument, why)) {
          action.Text = argument;
          return 1;
        }
        error = why;
        return 0;
      }
    }
  }
  error = "Unknown action \"" + word.substr(0, 20) + "\".";
  return 0;
}
