/*
 * Feeds word lists to ParseMatchOptions and checks the three results it gives here: 0 with a
 * filled MatchSettings, 1 with a message in error, and 2 for a request for help. ENGINES supplies
 * two valid engine descriptions and With appends the options under test, while cases that need
 * another engine description spell out the whole command line. Each parse gets a fresh
 * MatchSettings, because the settings are filled in place and a value left from an earlier parse
 * could hide a missing default.
 */
#include "match/match_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using Args = std::vector<std::string>;

// The first engine has only a name, so it shows what the parser fills in; the second sets its own
// program, arguments and two settings. Words after --engine describe that engine until the next
// option. The last word, engine=alpha, must stay a setting of B and not open a third engine.
const Args ENGINES = {"--engine",
                      "name=A",
                      "--engine",
                      "name=B",
                      "cmd=./other",
                      "level=300",
                      "args=--protocol -config=x.cfg",
                      "engine=alpha"};

// Since more follows the engine words, its first word also ends the description of B. ENGINES is
// copied, so no case changes it for the next. With({}) gives the engines alone, which is refused
// because --pairs is missing.
Args With(Args more) {
  Args a = ENGINES;
  a.insert(a.end(), more.begin(), more.end());
  return a;
}

TEST(MatchOptions, ReadsAFullCommandLine) {
  MatchSettings s;
  std::string error;
  // ASSERT ends the test when parsing fails, as the checks below would then only report follow-on
  // errors.
  ASSERT_EQ(ParseMatchOptions(With({"--pairs",
                                    "40",
                                    "--board",
                                    "7x3",
                                    "--openings",
                                    "setup:5",
                                    "--seed",
                                    "18446744073709551615",
                                    "--concurrency",
                                    "3",
                                    "--move-limit",
                                    "2.5",
                                    "--sprt",
                                    "elo0=-1.5",
                                    "elo1=3",
                                    "alpha=0.05",
                                    "beta=0.1",
                                    "--json",
                                    "r.json",
                                    "--games-dir",
                                    "g"}),
                              "/opt/tessaly", s, error),
            0)
      << error;
  EXPECT_EQ(s.Engines[0].Name, "A");
  // The program given by the caller stands in for an engine without cmd=, and --protocol is then
  // its one argument.
  EXPECT_EQ(s.Engines[0].Program, "/opt/tessaly");
  EXPECT_EQ(s.Engines[0].Args, (std::vector<std::string>{"--protocol"}));
  EXPECT_TRUE(s.Engines[0].Settings.empty());
  EXPECT_EQ(s.Engines[1].Program, "./other");
  // The value of args= is split at the space, so one word of the command line becomes two
  // arguments.
  EXPECT_EQ(s.Engines[1].Args, (std::vector<std::string>{"--protocol", "-config=x.cfg"}));
  // The size is asserted because the next lines index the list, and reading past its end would be
  // undefined.
  ASSERT_EQ(s.Engines[1].Settings.size(), 2u);
  EXPECT_EQ(s.Engines[1].Settings[0], (std::pair<std::string, std::string>{"level", "300"}));
  EXPECT_EQ(s.Engines[1].Settings[1], (std::pair<std::string, std::string>{"engine", "alpha"}));
  EXPECT_EQ(s.Pairs, 40);
  EXPECT_EQ(s.Board.XDim, 7);
  EXPECT_EQ(s.Board.YDim, 3);
  EXPECT_EQ(s.Openings, OpeningKind::SETUP);
  EXPECT_EQ(s.SetupPlacements, 5);
  // This is 2^64 - 1, the largest unsigned 64-bit value. A seed read through a signed type or a
  // double would not come back exactly.
  EXPECT_EQ(s.Seed, 18446744073709551615ULL);
  EXPECT_EQ(s.Concurrency, 3);
  // The option is in seconds and may have a fraction, the field is in milliseconds: 2.5 x 1000 =
  // 2500.
  EXPECT_EQ(s.MoveLimitMs, 2500);
  EXPECT_TRUE(s.SprtOn);
  EXPECT_DOUBLE_EQ(s.Sprt.Elo0, -1.5);
  EXPECT_DOUBLE_EQ(s.Sprt.Beta, 0.1);
  EXPECT_EQ(s.JsonPath, "r.json");
  EXPECT_EQ(s.GamesDir, "g");
}

// Only --pairs has to follow the engines; every field checked here keeps its default.
TEST(MatchOptions, DefaultsOfAShortCommandLine) {
  MatchSettings s;
  std::string error;
  ASSERT_EQ(ParseMatchOptions(With({"--pairs", "1"}), "t", s, error), 0) << error;
  EXPECT_EQ(s.Openings, OpeningKind::RANDOM);
  EXPECT_EQ(s.Board.XDim, STANDARD_BOARD.XDim);
  EXPECT_EQ(s.Board.LifeStones, STANDARD_BOARD.LifeStones);
  EXPECT_EQ(s.Seed, 1u);
  EXPECT_EQ(s.Concurrency, 0);
  EXPECT_EQ(s.MoveLimitMs, DEFAULT_MOVE_LIMIT_MS);
  EXPECT_FALSE(s.SprtOn);
}

// The line has neither engines nor pairs, which would otherwise be refused with 1, so help must be
// recognised before those checks can decide the result.
TEST(MatchOptions, HelpIsNoError) {
  MatchSettings s;
  std::string error;
  EXPECT_EQ(ParseMatchOptions({"--help"}, "t", s, error), 2);
}

TEST(MatchOptions, ReadsAGameClockAndATimePerMove) {
  // Seconds in the word become milliseconds in the fields: 60+0.5 gives 60 x 1000 = 60000 and 0.5
  // x 1000 = 500. A missing increment means 0, and .25 is read as 0.25. The longest clock is one
  // day, 86400 seconds; 86401 is among the refusals below.
  const struct {
    const char* Word;
    int ClockMs, IncrementMs;
  } cases[] = {
      {"tc=60+0.5", 60000, 500}, {"tc=0.1+0.01", 100, 10},       {"tc=10", 10000, 0},
      {"tc=.25+0", 250, 0},      {"tc=86400+1", 86400000, 1000},
  };
  for (const auto& c : cases) {
    MatchSettings s;
    std::string error;
    ASSERT_EQ(ParseMatchOptions({"--engine", "name=A", c.Word, "movetime=10", "--engine", "name=B",
                                 "--pairs", "2"},
                                "t", s, error),
              0)
        << c.Word << ": " << error;
    EXPECT_EQ(s.Engines[0].ClockMs, c.ClockMs) << c.Word;
    EXPECT_EQ(s.Engines[0].IncrementMs, c.IncrementMs) << c.Word;
    EXPECT_EQ(s.Engines[0].MoveTimeMs, 10) << c.Word;
    // The clock is the runner's; only the time per move goes to the engine.
    ASSERT_EQ(s.Engines[0].Settings.size(), 1u) << c.Word;
    EXPECT_EQ(s.Engines[0].Settings[0].first, "movetime");
    // B was given neither word, so the options of A must not reach it: -1 stands for no game clock
    // and 0 for no time per move.
    EXPECT_EQ(s.Engines[1].ClockMs, -1);
    EXPECT_EQ(s.Engines[1].MoveTimeMs, 0);
  }
}

TEST(MatchOptions, RefusesBadCommandLines) {
  // Apart from the empty list, each departs from a valid command line in one respect. A number
  // must be used up whole, so 12x is not read as 12, and one beyond 64 bits is refused, not cut.
  // The nan case matters because nan is neither below nor above any limit. SPRT needs its four
  // values and no others, with elo1 above elo0. For a clock, 1e3 is refused although 1000 seconds
  // would be in range.
  const Args bad[] = {
      {},
      {"--engine", "name=A", "--pairs", "2"},
      {"--engine", "name=A", "--engine", "name=A", "--pairs", "2"},
      {"--engine", "cmd=x", "--engine", "name=B", "--pairs", "2"},
      {"--engine", "name=A", "oops", "--engine", "name=B", "--pairs", "2"},
      {"--engine", "name=A", "level=-3", "--engine", "name=B", "--pairs", "2"},
      {"--engine", "name=A", "level=", "--engine", "name=B", "--pairs", "2"},
      {"--engine", "name=A", "--engine", "name=B", "--engine", "name=C", "--pairs", "2"},
      With({}),
      With({"--pairs"}),
      With({"--pairs", "0"}),
      With({"--pairs", "12x"}),
      With({"--pairs", "99999999999999999999"}),
      With({"--pairs", "2", "--board", "0x5"}),
      With({"--pairs", "2", "--board", "11x10"}),
      With({"--pairs", "2", "--board", "11-5"}),
      With({"--pairs", "2", "--openings", "book"}),
      With({"--pairs", "2", "--openings", "setup:-1"}),
      With({"--pairs", "2", "--seed", "-4"}),
      With({"--pairs", "2", "--concurrency", "100000"}),
      With({"--pairs", "2", "--move-limit", "0"}),
      With({"--pairs", "2", "--move-limit", "nan"}),
      With({"--pairs", "2", "--sprt", "elo0=0", "elo1=5", "alpha=0.05"}),
      With({"--pairs", "2", "--sprt", "elo0=0", "elo1=5", "alpha=0.6", "beta=0.05"}),
      With({"--pairs", "2", "--sprt", "elo0=5", "elo1=5", "alpha=0.05", "beta=0.05"}),
      With({"--pairs", "2", "--sprt", "elo0=0", "elo1=5", "alpha=0.05", "beta=0.05", "gamma=1"}),
      With({"--pairs", "2", "--json"}),
      With({"--pairs", "2", "--frobnicate"}),
      {"--engine", "name=A", "tc=", "--engine", "name=B", "--pairs", "2"},
      {"--engine", "name=A", "tc=0", "--engine", "name=B", "--pairs", "2"},
      {"--engine", "name=A", "tc=0+1", "--engine", "name=B", "--pairs", "2"},
      {"--engine", "name=A", "tc=-1+0", "--engine", "name=B", "--pairs", "2"},
      {"--engine", "name=A", "tc=10+", "--engine", "name=B", "--pairs", "2"},
      {"--engine", "name=A", "tc=10+1+1", "--engine", "name=B", "--pairs", "2"},
      {"--engine", "name=A", "tc=1e3", "--engine", "name=B", "--pairs", "2"},
      {"--engine", "name=A", "tc=86401", "--engine", "name=B", "--pairs", "2"},
      {"--engine", "name=A", "tc=ten", "--engine", "name=B", "--pairs", "2"},
  };
  for (const Args& args : bad) {
    MatchSettings s;
    std::string error;
    std::string line;
    // The joined words identify the failing list in the output; with EXPECT the loop goes on to
    // the remaining lists.
    for (const std::string& a : args) line += a + " ";
    EXPECT_EQ(ParseMatchOptions(args, "t", s, error), 1) << line;
    EXPECT_FALSE(error.empty()) << line;
  }
}
}  // namespace
