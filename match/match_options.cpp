/*
 * Turns the command line of the match runner into a MatchSettings, or into a message that says
 * which word was wrong. ParseMatchOptions walks the arguments with one index, which its value
 * lambda and TakePairs move past the words they use up, so the loop always resumes at the next
 * option. The small readers below return 0 or 1 and leave the wording of the error to their
 * callers. Checks that concern several options wait until the whole line has been read, so options
 * may come in any order.
 */
#include "match/match_options.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "base/settings.h"

const char* const MATCH_USAGE =
    "usage: tessaly-match --engine name=A [cmd=PROGRAM] [args=\"...\"] [level=N] [tc=S+INC]\n"
    "                     [SETTING=VALUE ...]\n"
    "                     --engine name=B ... [--pairs N] [--board XxY]\n"
    "                     [--openings random|setup:K] [--seed S] [--concurrency J]\n"
    "                     [--move-limit SECONDS] [--affinity]\n"
    "                     [--sprt elo0=E0 elo1=E1 alpha=A beta=B]\n"
    "                     [--json FILE] [--games-dir DIR]\n"
    "Plays game pairs with colours reversed between two engines speaking the\n"
    "game protocol and reports the first engine's result: pentanomial counts,\n"
    "score, logistic Elo with its 95% interval, and the SPRT log-likelihood ratio.\n";

namespace {
// A match of more pairs than this is a typing error, not a plan.
constexpr long MAX_PAIRS = 100000000;
// More games at once than this would exhaust the process table first.
constexpr int MAX_CONCURRENCY = 1024;

// Takes the text only if all of it is one number within low and high, both included. errno catches
// a number too large for a long, which strtol would otherwise clamp to the limit. out is written
// only on success.
int ReadLong(const std::string& text, long low, long high, long& out) {
  if (text.empty()) return 1;
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < low || v > high) return 1;
  out = v;
  return 0;
}

// The comparison of out with itself is false only for NaN, which is refused. Infinity passes, so a
// caller has to check the range, and out may be changed even on failure.
int ReadDouble(const std::string& text, double& out) {
  if (text.empty()) return 1;
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return *end == '\0' && out == out ? 0 : 1;
}

// A game clock of at most a day, to the millisecond.
constexpr double MAX_CLOCK_SECONDS = 86400;

// Seconds as tc=SECONDS+INCREMENT gives them: a plain decimal number.
int ReadClockSeconds(const std::string& text, int& ms) {
  // The character check comes first because strtod also takes signs, exponents and words such as
  // inf: "1e3" is refused here though strtod reads it as 1000.
  double seconds = 0;
  if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos ||
      ReadDouble(text, seconds) != 0 || seconds > MAX_CLOCK_SECONDS)
    return 1;
  // Rounds to the nearest millisecond: 0.5 gives 500. The limit of a day is 86400000 ms, which
  // fits an int.
  ms = static_cast<int>(seconds * 1000 + 0.5);
  return 0;
}

// tc=SECONDS+INCREMENT, the increment optional.
int ReadClock(const std::string& text, EngineSpec& e) {
  // Without a plus sign substr(0, npos) is the whole text and the increment stays 0. "60+0.5"
  // gives 60000 and 500 ms; "60+" is refused for its empty second part, and so is a clock that
  // rounds to 0 ms, such as 0.0004.
  const size_t plus = text.find('+');
  int increment = 0;
  if (ReadClockSeconds(text.substr(0, plus), e.ClockMs) != 0 ||
      (plus != std::string::npos && ReadClockSeconds(text.substr(plus + 1), increment) != 0) ||
      e.ClockMs <= 0)
    return 1;
  e.IncrementMs = increment;
  return 0;
}

// Splits "a b  c" at blanks; quoting is the shell's business.
std::vector<std::string> SplitWords(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// The KEY=VALUE words after an option, up to the next option.
std::vector<std::string> TakePairs(const std::vector<std::string>& args, size_t& i) {
  // Leaves i on the last word taken, so that the caller's own ++i reaches the next option.
  std::vector<std::string> words;
  while (i + 1 < args.size() && args[i + 1].compare(0, 2, "--") != 0) words.push_back(args[++i]);
  return words;
}

int SplitPair(const std::string& word, std::string& key, std::string& value) {
  // The split is at the first '=', so a value may hold more of them: "args=--depth=3" gives the
  // key args and the value --depth=3. An empty value passes here, an empty key does not.
  const size_t eq = word.find('=');
  if (eq == std::string::npos || eq == 0) return 1;
  key = word.substr(0, eq);
  value = word.substr(eq + 1);
  return 0;
}

// Words with a key of the runner's own fill fields of e; any other key becomes an engine setting,
// kept in the order given. Nothing here checks that the engine knows the key.
int ParseEngine(const std::vector<std::string>& words, const std::string& defaultProgram,
                EngineSpec& e, std::string& error) {
  e = EngineSpec{};
  e.Program = defaultProgram;
  e.Args = {"--protocol"};
  for (const std::string& w : words) {
    std::string key, value;
    if (SplitPair(w, key, value) != 0) {
      error = "--engine takes KEY=VALUE words, not \"" + w + "\"";
      return 1;
    }
    if (key == "name") {
      e.Name = value;
    } else if (key == "cmd") {
      e.Program = value;
    } else if (key == "args") {
      // Replaces the default list, --protocol included, so an engine that needs that word must
      // have it in args as well.
      e.Args = SplitWords(value);
    } else if (key == "tc") {
      if (ReadClock(value, e) != 0) {
        error =
            "tc takes SECONDS+INCREMENT (tc=60+0.5), a clock above 0 and at most a day, not \"" +
            value + "\"";
        return 1;
      }
    } else {
      // A protocol setting is one word and one value on the command line.
      if (value.empty() || value.find_first_of(" \t\n") != std::string::npos ||
          key.find_first_of(" \t\n") != std::string::npos) {
        error = "engine setting " + key + " needs a value of one word";
        return 1;
      }
      // Only the range is checked; the level travels on as text with the other settings.
      if (key == "level") {
        long level = 0;
        if (ReadLong(value, 0, LONG_MAX, level) != 0) {
          error = "level must be a number of 0 or more, not \"" + value + "\"";
          return 1;
        }
      }
      // The runner measures each move against the time per move too; the
      // engine judges the value.
      long moveTime = 0;
      // A movetime that is no number in range leaves MoveTimeMs as it was, but still goes to the
      // engine as a setting.
      if (key == "movetime" && ReadLong(value, 0, INT_MAX, moveTime) == 0)
        e.MoveTimeMs = static_cast<int>(moveTime);
      e.Settings.emplace_back(key, value);
    }
  }
  if (e.Name.empty()) {
    error = "--engine needs name=NAME";
    return 1;
  }
  if (e.Program.empty()) {
    error = "engine " + e.Name + " has an empty cmd";
    return 1;
  }
  return 0;
}

// names, fields and seen run in parallel, so one index picks the name, the target and its mark.
// All four must be given; if one is repeated, the last value counts.
int ParseSprt(const std::vector<std::string>& words, SprtParameters& sprt, std::string& error) {
  bool seen[4] = {false, false, false, false};
  const char* names[4] = {"elo0", "elo1", "alpha", "beta"};
  double* fields[4] = {&sprt.Elo0, &sprt.Elo1, &sprt.Alpha, &sprt.Beta};
  for (const std::string& w : words) {
    std::string key, value;
    // Stays -1 for a word without '=' as well as for an unknown name, so one message serves both.
    int which = -1;
    if (SplitPair(w, key, value) == 0)
      for (int k = 0; k < 4; ++k)
        if (key == names[k]) which = k;
    double v = 0;
    if (which < 0 || ReadDouble(value, v) != 0) {
      error = "--sprt takes elo0=E0 elo1=E1 alpha=A beta=B, not \"" + w + "\"";
      return 1;
    }
    *fields[which] = v;
    seen[which] = true;
  }
  for (int k = 0; k < 4; ++k)
    if (!seen[k]) {
      error = std::string("--sprt needs ") + names[k];
      return 1;
    }
  // In Wald's test, error rates below a half keep the lower bound under 0 and the upper one above
  // it: 0.05 for both gives about -2.94 and 2.94.
  if (!(sprt.Alpha > 0 && sprt.Alpha < 0.5 && sprt.Beta > 0 && sprt.Beta < 0.5)) {
    error = "--sprt needs alpha and beta between 0 and 0.5";
    return 1;
  }
  if (!(sprt.Elo0 < sprt.Elo1) || std::abs(sprt.Elo0) > 1000 || std::abs(sprt.Elo1) > 1000) {
    error = "--sprt needs elo0 below elo1, both within 1000";
    return 1;
  }
  return 0;
}

int ParseBoard(const std::string& text, BoardShape& board) {
  // Both sides of the first x must be whole numbers, so "5x" and "5x5x5" are refused. The count of
  // life stones is not part of the text and comes from the standard board.
  const size_t x = text.find_first_of("xX");
  long xDim = 0, yDim = 0;
  if (x == std::string::npos || ReadLong(text.substr(0, x), 1, MAX_X_DIM, xDim) != 0 ||
      ReadLong(text.substr(x + 1), 1, MAX_Y_DIM, yDim) != 0)
    return 1;
  board = BoardShape{static_cast<int>(xDim), static_cast<int>(yDim), STANDARD_BOARD.LifeStones};
  return 0;
}
}  // namespace

// Returns 0 with s filled, 1 with the reason in error, or 2 when help is asked for. Help ends the
// reading at once, but a fault in an earlier word is reported first. After a return of 1, s may be
// partly filled.
int ParseMatchOptions(const std::vector<std::string>& args, const std::string& defaultProgram,
                      MatchSettings& s, std::string& error) {
  s = MatchSettings{};
  int engines = 0;
  bool pairsGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next word whatever it looks like, even one that starts with two dashes, and moves
    // i onto it.
    const auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return 1;
      }
      out = args[++i];
      return 0;
    };
    std::string v;
    long n = 0;
    if (a == "--help" || a == "-h") return 2;
    if (a == "--engine") {
      // Guards the index into Engines below. The order on the command line counts: the first
      // --engine fills Engines[0].
      if (engines == 2) {
        error = "--engine is given twice, not more";
        return 1;
      }
      if (ParseEngine(TakePairs(args, i), defaultProgram, s.Engines[engines], error) != 0) return 1;
      ++engines;
    } else if (a == "--sprt") {
      if (ParseSprt(TakePairs(args, i), s.Sprt, error) != 0) return 1;
      s.SprtOn = true;
    } else if (a == "--pairs") {
      if (value(v) != 0) return 1;
      if (ReadLong(v, 1, MAX_PAIRS, n) != 0) {
        error = "--pairs needs a number from 1 to " + std::to_string(MAX_PAIRS);
        return 1;
      }
      s.Pairs = n;
      pairsGiven = true;
    } else if (a == "--board") {
      if (value(v) != 0) return 1;
      if (ParseBoard(v, s.Board) != 0) {
        error = "--board needs XxY with X from 1 to " + std::to_string(MAX_X_DIM) +
                " and Y from 1 to " + std::to_string(MAX_Y_DIM);
        return 1;
      }
    } else if (a == "--openings") {
      if (value(v) != 0) return 1;
      if (v == "random") {
        s.Openings = OpeningKind::RANDOM;
      } else if (v.compare(0, 6, "setup:") == 0 &&
                 ReadLong(v.substr(6), 0, MAX_X_DIM * MAX_Y_DIM, n) == 0) {
        // K may be 0. Its upper limit comes from the largest board, not from s.Board, as --board
        // may still follow.
        s.Openings = OpeningKind::SETUP;
        s.SetupPlacements = static_cast<int>(n);
      } else {
        error = "--openings needs random or setup:K";
        return 1;
      }
    } else if (a == "--seed") {
      if (value(v) != 0) return 1;
      char* end = nullptr;
      errno = 0;
      const unsigned long long seed = std::strtoull(v.c_str(), &end, 10);
      // strtoull accepts a minus sign and wraps the number round, so "-1" would become the largest
      // seed; hence the look at the first character.
      if (v.empty() || v[0] == '-' || *end != '\0' || errno != 0) {
        error = "--seed needs a number of 0 or more";
        return 1;
      }
      s.Seed = seed;
    } else if (a == "--concurrency") {
      if (value(v) != 0) return 1;
      if (ReadLong(v, 1, MAX_CONCURRENCY, n) != 0) {
        error = "--concurrency needs a number from 1 to " + std::to_string(MAX_CONCURRENCY);
        return 1;
      }
      s.Concurrency = static_cast<int>(n);
    } else if (a == "--move-limit") {
      if (value(v) != 0) return 1;
      double seconds = 0;
      if (ReadDouble(v, seconds) != 0 || seconds < 0.01 || seconds > 86400) {
        error = "--move-limit needs seconds from 0.01 to 86400";
        return 1;
      }
      // The range check above keeps this between 10 and 86400000 ms, so the cast cannot overflow.
      s.MoveLimitMs = static_cast<int>(seconds * 1000 + 0.5);
    } else if (a == "--affinity") {
      s.AffinityFlag = true;
    } else if (a == "--json") {
      if (value(s.JsonPath) != 0) return 1;
    } else if (a == "--games-dir") {
      if (value(s.GamesDir) != 0) return 1;
    } else {
      error = "unknown option \"" + a + "\"";
      return 1;
    }
  }
  if (engines != 2) {
    error = "two engines are needed: --engine name=A ... --engine name=B ...";
    return 1;
  }
  if (s.Engines[0].Name == s.Engines[1].Name) {
    error = "the two engines need different names";
    return 1;
  }
  // The number of pairs has to be given even with --sprt.
  if (!pairsGiven) {
    error = "--pairs N is needed";
    return 1;
  }
  return 0;
}
