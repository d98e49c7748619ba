// Conformance of tessaly --protocol, driven through pipes on the real
// program: the framing, every command, the error codes, whole games, and
// the same moves as the console.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "protocol_process.h"

namespace {
namespace fs = std::filesystem;

// A scratch directory with a configuration file of the test's own, so that
// no file of the machine's takes part.
class ProtocolTest : public ::testing::Test {
 protected:
  // mkdtemp overwrites the six X in place, so it needs the writable buffer of a string and the
  // name is read from that string afterwards. A failed assertion here keeps the test body from
  // running without a directory.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tessaly-protocol-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    Directory = pattern;
    WriteConfig("");
  }
  void TearDown() override { fs::remove_all(Directory); }

  // Each call replaces the whole file. A test that needs other settings writes them before Start,
  // as the program is launched there.
  void WriteConfig(const std::string& text) const { WriteFile("tessaly.cfg", text); }
  void WriteFile(const std::string& name, const std::string& text) const {
    // The unnamed stream is closed at the end of the statement, so the text is in the file before
    // a program can be started on it.
    std::ofstream(Directory / name) << text;
  }

  // The caller's options follow --protocol. The program runs inside Directory, so plain file names
  // given to save, load and import are looked up there.
  std::unique_ptr<ProtocolProcess> Start(std::vector<std::string> arguments = {}) const {
    arguments.insert(arguments.begin(), "--protocol");
    return std::make_unique<ProtocolProcess>(TESSALY_PROGRAM, arguments, Directory.string());
  }

  fs::path Directory;
};

// Any run of blanks or line feeds separates words, and an empty text gives no words, so the size
// is also the count of moves in a legal_moves reply.
std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The result of a success reply without its "= ", or a note that it failed.
std::string Result(const std::string& reply) {
  // Searching backwards from position 0 can match only at the very start, so this is a test for a
  // prefix. A reply with an id, such as "=7 tessaly", fits neither form and counts as a failure.
  if (reply.rfind("= ", 0) == 0) return reply.substr(2);
  if (reply == "=") return "";
  // The failure is recorded but the test goes on with an empty text, so a later check on the
  // result may fail as well.
  ADD_FAILURE() << "not a success: " << reply;
  return "";
}

// Step 1. Framing.

TEST_F(ProtocolTest, FramesRepliesWithTheirIdsAndIgnoresCommentsAndEmptyLines) {
  // Eleven lines go in and eight replies come out: the empty line, the comment and the line of
  // blanks get none. The whole output is compared, so a reply too many would show too.
  const std::string input =
      "protocol_version\n"
      "\n"
      "# a comment line\n"
      "   \n"
      "7 name\n"
      "8 version # the rest is a comment\n"
      "\t9\tknown_command\tplay\n"
      "10 na\x01me\n"
      "11 frobnicate\n"
      "12\n"
      "quit\n";
  const std::string out = RunToEnd(TESSALY_PROGRAM, {"--protocol"}, Directory.string(), input);
  EXPECT_EQ(out,
            "= 2\n\n"
            "=7 tessaly\n\n"
            "=8 1.1\n\n"
            "=9 true\n\n"
            "=10 tessaly\n\n"
            "?11 unknown_command unknown command\n\n"
            "?12 syntax_error no command after the id\n\n"
            "=\n\n");
}

TEST_F(ProtocolTest, RefusesALineTooLongAndGoesOn) {
  auto p = Start();
  // The 15 characters compared are "? syntax_error " with its blank. The refusal bears no id
  // although the line starts with 1.
  EXPECT_EQ(p->Ask("1 name " + std::string(5000, 'x')).substr(0, 15), "? syntax_error ");
  // This would read a stray reply if the rest of the long line had been taken for further
  // commands.
  EXPECT_EQ(p->Ask("2 name"), "=2 tessaly");
}

// Lines of any bytes (but the line feed and the comment mark) after an id:
// each gets exactly one reply with its id, and the program goes on.
TEST_F(ProtocolTest, AnswersEveryLineOfStrayBytesOnceWithItsId) {
  std::string input;
  // A fixed start value gives the same bytes on every run, so a failure can be repeated.
  unsigned state = 12345;
  const int lines = 300;
  for (int k = 1; k <= lines; ++k) {
    input += std::to_string(k) + " ";
    // Half the lines start with a command name, so that arguments are read too.
    const char* names[] = {"play", "genmove", "boardsize", "legal_moves", "goto", "seed"};
    if (k % 2 == 0) input += std::string(names[k % 6]) + " ";
    // Unsigned arithmetic wraps around by definition. The values are taken from bit 16 upwards
    // because the low bits of such a generator repeat after short periods.
    state = state * 1103515245u + 12345u;
    // The length runs from 0 to 39, so a line may also hold nothing but its id, with or without a
    // command name.
    const int length = static_cast<int>((state >> 16) % 40);
    for (int i = 0; i < length; ++i) {
      state = state * 1103515245u + 12345u;
      const char c = static_cast<char>((state >> 16) & 0xff);
      // A line feed would make two lines of one and upset the count of replies; the comment mark
      // would cut off the bytes after it.
      if (c != '\n' && c != '#') input.push_back(c);
    }
    input += "\n";
  }
  input += "quit\n";
  const std::string out = RunToEnd(TESSALY_PROGRAM, {"--protocol"}, Directory.string(), input);
  size_t at = 0;
  for (int k = 1; k <= lines; ++k) {
    const std::string id = std::to_string(k);
    // Success and refusal are both accepted, since random arguments may happen to be valid. Only
    // the id and the order of the replies are fixed.
    ASSERT_TRUE(out.compare(at, id.size() + 1, "=" + id) == 0 ||
                out.compare(at, id.size() + 1, "?" + id) == 0)
        << "line " << k << ": " << out.substr(at, 80);
    const size_t end = out.find("\n\n", at);
    ASSERT_NE(end, std::string::npos) << "line " << k;
    // No reply holds an empty line inside, so the first pair of line feeds ends it and the next
    // reply starts two characters further on.
    at = end + 2;
  }
  // After the 300 numbered replies only the answer to quit may be left.
  EXPECT_EQ(out.substr(at), "=\n\n");
}

TEST_F(ProtocolTest, ListsEveryCommandAndKnowsThem) {
  auto p = Start();
  // The check runs both ways: the names below must be in the list, and whatever else the list
  // holds must be known to known_command.
  const std::vector<std::string> names = Words(Result(p->Ask("list_commands")));
  for (const char* name :
       {"protocol_version", "name",    "version",  "list_commands", "known_command", "quit",
        "boardsize",        "setup",   "seed",     "level",         "clear_board",   "play",
        "genmove",          "undo",    "goto",     "legal_moves",   "final_score",   "state",
        "evaluate",         "analyze", "stop",     "save",          "load",          "import",
        "settings",         "engine",  "movetime", "time_settings", "time_left"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  }
  for (const std::string& name : names) EXPECT_EQ(p->Ask("known_command " + name), "= true");
  // Names are case-sensitive, and the console's commands with a slash are not part of the
  // protocol.
  EXPECT_EQ(p->Ask("known_command Play"), "= false");
  EXPECT_EQ(p->Ask("known_command /new"), "= false");
}

// The settings a front end plays by come from the options and follow the
// commands; a random colour is drawn for each game.
TEST_F(ProtocolTest, ReportsTheSettingsAFrontEndPlaysBy) {
  auto p = Start({"-level=300", "-players=2", "-color=b"});
  EXPECT_EQ(p->Ask("settings"),
            "= level 300 players 2 color black computer white setup normal boardsize 11 5");
  ASSERT_EQ(p->Ask("level 7000"), "=");
  ASSERT_EQ(p->Ask("setup random"), "=");
  ASSERT_EQ(p->Ask("boardsize 7 3"), "=");
  EXPECT_EQ(p->Ask("settings"),
            "= level 7000 players 2 color black computer white setup random boardsize 7 3");
  EXPECT_EQ(p->Ask("settings now").rfind("? syntax_error", 0), 0u);

  auto q = Start({"-color=r"});
  // The seed makes the draws repeatable. If both colours are equally likely, twelve games all on
  // one side would come up once in 2048 seeds.
  ASSERT_EQ(q->Ask("seed 5"), "=");
  std::string sides;
  for (int game = 0; game < 12; ++game) {
    ASSERT_EQ(q->Ask("clear_board"), "=");
    const std::string reply = q->Ask("settings");
    EXPECT_NE(reply.find(" color random "), std::string::npos) << reply;
    // One letter is kept for each game, so that a failure prints the whole series of draws.
    sides += reply.find(" computer black ") != std::string::npos ? 'b' : 'w';
  }
  EXPECT_NE(sides.find('b'), std::string::npos) << sides;
  EXPECT_NE(sides.find('w'), std::string::npos) << sides;
}

// Step 2. The error codes, each from a command that must refuse, in a game
// that has just begun (White to place a life stone).

struct RefusalCase {
  const char* command;
  // Only the beginning of the reply. For file errors the table gives just the code and leaves the
  // message after it open.
  const char* reply;
};

TEST_F(ProtocolTest, RefusesWithTheRightCodeAndChangesNothing) {
  // The cases share one process and one game, so their order matters in places: "No clock" for
  // time_left also shows that the refused time_settings lines before it have set none. With no
  // half-move played, the only valid target of goto is 0.
  const RefusalCase cases[] = {
      {"boardsize 0 5", "? bad_value x_size: 1-15, y_size: 1-9"},
      {"boardsize 16 5", "? bad_value x_size: 1-15, y_size: 1-9"},
      {"boardsize 11 10", "? bad_value x_size: 1-15, y_size: 1-9"},
      {"boardsize 11", "? syntax_error missing argument, usage: boardsize X Y"},
      {"boardsize 11 5 3", "? syntax_error too many arguments, usage: boardsize X Y"},
      {"boardsize a 5", "? syntax_error usage: boardsize X Y"},
      {"setup sideways", "? syntax_error usage: setup normal|random"},
      {"seed -1", "? bad_value seed: 0 (the clock) to 2147483647"},
      {"seed 99999999999", "? bad_value seed: 0 (the clock) to 2147483647"},
      {"seed x", "? syntax_error seed: 0 (the clock) to 2147483647"},
      {"level -5", "? bad_value level >= 0"},
      {"level 1e3", "? syntax_error level >= 0"},
      {"play black F3", "? wrong_side White is to move"},
      {"play purple F3", "? syntax_error the colour is white or black"},
      {"play white Z3",
       "? illegal_move Error: Column letter ('Z') of source tower is not valid! "
       "(Range: A-K)"},
      {"play white F7",
       "? illegal_move Error: Row number ('7') of source tower is not valid! "
       "(Range: 1-5)"},
      {"play white A5", "? illegal_move Error: Move source is out of bounds !"},
      {"play white F3-G3", "? syntax_error a placement is one square, as F3"},
      {"play white pass", "? illegal_move A side may pass only when it cannot move"},
      {"play white", "? syntax_error missing argument, usage: play white|black MOVE"},
      {"genmove black", "? wrong_side White is to move"},
      {"genmove", "? syntax_error missing argument, usage: genmove white|black"},
      {"undo", "? not_now There is nothing to undo!"},
      {"goto 1", "? bad_value half-move: 0-0"},
      {"goto x", "? syntax_error half-move: 0-0"},
      {"legal_moves Q1",
       "? syntax_error Error: Column letter ('Q') of source tower is not "
       "valid! (Range: A-K)"},
      {"legal_moves A5", "? syntax_error a square of the board, as F3"},
      {"final_score", "? not_now The game has NOT ended yet (current score: 0:0)"},
      {"evaluate", "? not_now Evaluation during setup is not availible!"},
      {"evaluate -1", "? bad_value level >= 0"},
      {"analyze", "? syntax_error missing argument, usage: analyze LEVEL"},
      {"load no such game", "? file_error"},
      {"import no such log", "? file_error"},
      {"save", "? syntax_error missing argument, usage: save FILE"},
      {"state now", "? syntax_error too many arguments, usage: state"},
      {"engine fast", "? bad_value the engine is classic or strong"},
      {"engine", "? syntax_error missing argument, usage: engine classic|strong"},
      {"movetime -1", "? bad_value movetime: milliseconds >= 0 (0: the level rules)"},
      {"movetime soon", "? syntax_error movetime: milliseconds >= 0 (0: the level rules)"},
      {"time_settings 60 0",
       "? syntax_error missing argument, usage: time_settings MAIN BYO_YOMI STONES"},
      {"time_settings 60 -1 0", "? bad_value time_settings: seconds and stones >= 0"},
      {"time_left white 10 0", "? not_now No clock: time_settings comes first"},
      {"time_left red 10 0", "? syntax_error the colour is white or black"},
  };
  auto p = Start();
  // Comparing once after the whole table is enough to show that some refusal changed the game,
  // though not which one.
  const std::string before = p->Ask("state");
  for (const RefusalCase& c : cases) {
    const std::string reply = p->Ask(c.command);
    EXPECT_EQ(reply.substr(0, std::string(c.reply).size()), c.reply) << c.command;
  }
  EXPECT_EQ(p->Ask("state"), before);
}

TEST_F(ProtocolTest, TheFileErrorCarriesTheProgramsMessage) {
  auto p = Start();
  // The name is given without an extension; the message must show the one that load adds, and must
  // stay on a single line.
  const std::string reply = p->Ask("load missing");
  EXPECT_NE(reply.find("missing.klg"), std::string::npos) << reply;
  EXPECT_EQ(reply.find('\n'), std::string::npos) << reply;
}

// Step 3. Play, the state and the history.

TEST_F(ProtocolTest, PlaysPlacementsAndReportsThemInTheState) {
  auto p = Start();
  // A square may be typed in lower case; the state below reports it as F3.
  EXPECT_EQ(p->Ask("play white f3"), "=");
  EXPECT_EQ(p->Ask("play black C5"), "=");
  const std::string state = Result(p->Ask("state"));
  // The state counts columns and rows from 0, so F3 is x 5 and y 2. After two placements White is
  // to move again and the third life stone is still to come.
  EXPECT_NE(state.find("\"board\":{\"x\":11,\"y\":5}"), std::string::npos);
  EXPECT_NE(state.find("{\"x\":5,\"y\":2,\"owner\":\"life\",\"height\":1,\"life\":true}"),
            std::string::npos);
  EXPECT_NE(state.find("\"phase\":\"setup\",\"next_is_life\":true,\"to_move\":\"white\","
                       "\"half_move\":2,\"half_moves\":2"),
            std::string::npos);
  EXPECT_NE(state.find("\"moves\":[{\"side\":\"white\",\"move\":\"F3\",\"removed\":[],"
                       "\"value\":null,\"exact\":false,\"depth\":null,\"positions\":null},"
                       "{\"side\":\"black\",\"move\":\"C5\""),
            std::string::npos);
  EXPECT_NE(state.find("\"over\":false,\"result\":null}"), std::string::npos);
  EXPECT_EQ(state.find('\n'), std::string::npos);
  // The same square twice is refused by the rules.
  EXPECT_EQ(p->Ask("play white F3"), "? illegal_move Error: Move source is already occupied!");
  // The rows of the 11 by 5 board hold 9, 10, 11, 10 and 9 squares, 49 in all, of which F3 and C5
  // are taken.
  EXPECT_EQ(Words(Result(p->Ask("legal_moves"))).size(), 49u - 2u);
  // During the setup a free square answers with itself and an occupied one with an empty list.
  EXPECT_EQ(p->Ask("legal_moves F3"), "=");
  EXPECT_EQ(p->Ask("legal_moves D3"), "= D3");
}

// The rules' example of a removal: F3-E3 cuts four stacks off the life
// stones, and the state names them in scan order.
TEST_F(ProtocolTest, TheStateNamesTheStacksAMoveRemoved) {
  // The example is copied from the source tree because load looks in the directory the program
  // runs in.
  fs::copy_file(fs::path(TESSALY_SOURCE_DIR) / "docs/examples/removal.klg",
                Directory / "removal.klg");
  auto p = Start();
  ASSERT_EQ(p->Ask("load removal"), "=");
  // The text is compared as a whole, so the order of the moves is fixed as well, not only the set.
  EXPECT_EQ(p->Ask("legal_moves F3"), "= F3-G3 F3-E3 F3-G4");
  EXPECT_EQ(p->Ask("play white F3-E3"), "=");
  const std::string state = Result(p->Ask("state"));
  EXPECT_NE(state.find("{\"side\":\"white\",\"move\":\"F3-E3\",\"removed\":[\"G4\",\"H4\","
                       "\"G3\",\"H3\"],\"value\":null"),
            std::string::npos)
      << state;
  // E3 is x 4 and y 2. The stack has height 2 after the move, one stone from F3 on top of one at
  // E3.
  EXPECT_NE(state.find("{\"x\":4,\"y\":2,\"owner\":\"white\",\"height\":2,\"life\":false}"),
            std::string::npos)
      << state;
  EXPECT_NE(state.find("\"score\":{\"white\":3,\"black\":2}"), std::string::npos) << state;
}

TEST_F(ProtocolTest, UndoTakesBackOneHalfMoveAndGotoWalksTheGame) {
  auto p = Start();
  // Kept for the end of the test, where clear_board must lead back to exactly this state.
  const std::string empty = p->Ask("state");
  // White, Black and White place the three life stones.
  for (const char* side : {"white", "black", "white"})
    ASSERT_TRUE(
        std::regex_match(Result(p->Ask(std::string("genmove ") + side)), std::regex("[A-K][1-5]")));
  const std::string three = p->Ask("state");
  EXPECT_EQ(p->Ask("goto 0"), "=");
  // goto only moves the position shown: the three half-moves stay in the history and can be walked
  // to again.
  EXPECT_NE(p->Ask("state").find("\"half_move\":0,\"half_moves\":3"), std::string::npos);
  EXPECT_EQ(p->Ask("goto 3"), "=");
  EXPECT_EQ(p->Ask("state"), three);
  EXPECT_EQ(p->Ask("undo"), "=");
  // undo, unlike goto, shortens the history, so both numbers fall from 3 to 2.
  EXPECT_NE(p->Ask("state").find("\"half_move\":2,\"half_moves\":2"), std::string::npos);
  // A move played from an earlier position replaces what came after it: from half-move 0 of 2, A3
  // leaves a history of one.
  EXPECT_EQ(p->Ask("goto 0"), "=");
  EXPECT_EQ(p->Ask("play white A3"), "=");
  EXPECT_NE(p->Ask("state").find("\"half_move\":1,\"half_moves\":1"), std::string::npos);
  EXPECT_EQ(p->Ask("clear_board"), "=");
  EXPECT_EQ(p->Ask("state"), empty);
}

// Every board the settings accept, played to its end by the computer at a
// low level: placements, stack moves, passes and the end of the game.
TEST_F(ProtocolTest, PlaysAWholeGameByGenmoveOnEveryBoardShape) {
  auto p = Start();
  ASSERT_EQ(p->Ask("level 1"), "=");
  ASSERT_EQ(p->Ask("seed 11"), "=");
  // The widest board has 15 columns, A to O, and 9 rows. The optional second square tells a stack
  // move from a placement.
  const std::regex move("(pass|[A-O][1-9](-[A-O][1-9])?)");
  int gamesWithRemovals = 0;
  for (int x = 1; x <= 15; ++x) {
    for (int y = 1; y <= 9; ++y) {
      const std::string shape = std::to_string(x) + " " + std::to_string(y);
      // boardsize also begins a new game, which is why the half-moves are counted from 0 for each
      // shape.
      ASSERT_EQ(p->Ask("boardsize " + shape), "=") << shape;
      int halfMoves = 0;
      // Bounded by the longest game the history holds.
      for (; halfMoves < 400; ++halfMoves) {
        std::string reply = p->Ask("genmove white");
        // White is asked first each time, and a refusal for the wrong side means that Black is to
        // move. The test so needs no record of whose turn it is, whatever passes occur.
        if (reply.rfind("? wrong_side", 0) == 0) reply = p->Ask("genmove black");
        if (reply.rfind("? game_over", 0) == 0) break;
        ASSERT_TRUE(std::regex_match(Result(reply), move)) << shape << ": " << reply;
      }
      // The loop leaves before 400 only through the game_over reply, so reaching the bound means
      // that the game did not end.
      ASSERT_LT(halfMoves, 400) << shape;
      const std::string state = Result(p->Ask("state"));
      EXPECT_NE(state.find("\"over\":true"), std::string::npos) << shape;
      // The quote after the bracket matches only a list with at least one stack in it; an empty
      // list is written as [].
      if (state.find("\"removed\":[\"") != std::string::npos) ++gamesWithRemovals;
      // Placements, moves and passes all count as half-moves. The comma closes the number, so that
      // 12 is not found in 120.
      EXPECT_NE(state.find("\"half_moves\":" + std::to_string(halfMoves) + ","), std::string::npos)
          << shape;
      const std::string score = Result(p->Ask("final_score"));
      // A draw is plain 0; otherwise the winner's letter comes before the margin, as in W+2.
      EXPECT_TRUE(std::regex_match(score, std::regex("0|[WB]\\+[0-9]+"))) << shape << score;
      EXPECT_EQ(p->Ask("legal_moves"), "=") << shape;
      // The end of the game is reported before the question of whose turn it is or whether a pass
      // is allowed.
      EXPECT_EQ(p->Ask("play white pass").substr(0, 11), "? game_over") << shape;
    }
  }
  // Most games remove stacks; the state names them.
  EXPECT_GT(gamesWithRemovals, 50);
}

// The strong engine on a game clock, and the classic one with a time per
// move, play a whole game of legal moves; the clock is handed over as a
// front end does.
TEST_F(ProtocolTest, PlaysAGameWithEitherEngineOnAClockOrATimePerMove) {
  auto p = Start();
  ASSERT_EQ(p->Ask("seed 5"), "=");
  ASSERT_EQ(p->Ask("level 100000"), "=");
  // Three seconds of main time and no overtime, so the high level above cannot set the pace of the
  // game.
  ASSERT_EQ(p->Ask("time_settings 3 0 0"), "=");
  const std::regex move("(pass|[A-K][1-5](-[A-K][1-5])?)");
  // The order matters: movetime is set only for the second engine, so the strong one plays its
  // game by the clock alone.
  for (const char* engine : {"strong", "classic"}) {
    ASSERT_EQ(p->Ask(std::string("engine ") + engine), "=");
    if (std::string(engine) == "classic") {
      ASSERT_EQ(p->Ask("movetime 20"), "=");
    }
    ASSERT_EQ(p->Ask("clear_board"), "=");
    int halfMoves = 0;
    // Bounded by the longest game the history holds.
    for (; halfMoves < 400; ++halfMoves) {
      // The time is handed over before each request, even when Black turns out to be the side to
      // move.
      ASSERT_EQ(p->Ask("time_left white 3 0"), "=");
      std::string reply = p->Ask("genmove white");
      if (reply.rfind("? wrong_side", 0) == 0) reply = p->Ask("genmove black");
      if (reply.rfind("? game_over", 0) == 0) break;
      ASSERT_TRUE(std::regex_match(Result(reply), move)) << engine << ": " << reply;
    }
    ASSERT_LT(halfMoves, 400) << engine;
    EXPECT_NE(Result(p->Ask("state")).find("\"over\":true"), std::string::npos) << engine;
  }
  // The analysis answers with the engine chosen.
  ASSERT_EQ(p->Ask("engine strong"), "=");
  // The last game is over; taking back its final half-move gives evaluate a position in which
  // there is still a move to find.
  ASSERT_EQ(p->Ask("undo"), "=");
  EXPECT_TRUE(std::regex_match(Result(p->Ask("evaluate 3000")),
                               std::regex("value -?[0-9]+\\.[0-9]{2} exact [01] move \\S+ depth "
                                          "[0-9]+ positions [0-9]+")));
}

TEST_F(ProtocolTest, TheComputersHalfMovesCarryTheirSearchInTheState) {
  auto p = Start();
  ASSERT_EQ(p->Ask("boardsize 5 3"), "=");
  ASSERT_EQ(p->Ask("level 1000"), "=");
  // setup and seed must both come before clear_board, since it is the new game that is dealt from
  // them.
  ASSERT_EQ(p->Ask("setup random"), "=");
  ASSERT_EQ(p->Ask("seed 3"), "=");
  ASSERT_EQ(p->Ask("clear_board"), "=");
  const std::string state0 = Result(p->Ask("state"));
  // A random setup places the stones itself, so the game starts in the movement phase and the
  // first genmove is a stack move.
  ASSERT_NE(state0.find("\"phase\":\"movement\""), std::string::npos) << state0;
  const std::string first = Result(p->Ask("genmove white"));
  ASSERT_TRUE(std::regex_match(first, std::regex("[A-E][1-3]-[A-E][1-3]|pass"))) << first;
  const std::string state = Result(p->Ask("state"));
  // A pass is left out of this check. For a move, the state must show a value with two decimals
  // and at least one position searched.
  if (first != "pass") {
    EXPECT_TRUE(std::regex_search(
        state, std::regex("\"moves\":\\[\\{\"side\":\"white\",\"move\":\"" + first +
                          "\",\"removed\":\\[[^\\]]*\\],\"value\":-?[0-9]+\\.[0-9][0-9],\"exact\":"
                          "(true|false),\"depth\":0,\"positions\":[1-9][0-9]*\\}")))
        << state;
  }
  // The analysis of the position after it, and of every position.
  const std::string evaluation = Result(p->Ask("evaluate 1000"));
  EXPECT_TRUE(std::regex_match(evaluation,
                               std::regex("value -?[0-9]+\\.[0-9][0-9] exact [01] move "
                                          "([A-E][1-3]-[A-E][1-3]|pass) depth 0 positions [0-9]+")))
      << evaluation;
  // One line comes for each position, counted from the start, so a game of one half-move gives
  // lines for 0 and 1.
  const std::string analysis = Result(p->Ask("analyze 1000"));
  EXPECT_EQ(analysis.rfind("halfmove 0 value ", 0), 0u) << analysis;
  EXPECT_NE(analysis.find("\nhalfmove 1 value "), std::string::npos) << analysis;
}

TEST_F(ProtocolTest, SavesLoadsAndImportsTheConsolesFiles) {
  // The blanks in this name and in "my game" check that a file name takes the rest of the line and
  // not just one word. The log writes the row before the column: 3F-3G is F3-G3.
  WriteFile("server game.log",
            "# a game on the server\n"
            "0 0 0 0 0 0 0 0 0\n"
            "0 0 0 0 0 0 0 0 0 0\n"
            "0 0 0 0 0 1 3 0 0 0 0\n"
            "0 0 0 0 0 0 0 0 0 0\n"
            "0 0 0 0 0 0 0 0 0\n"
            "3F-3G\n");
  auto p = Start();
  ASSERT_EQ(p->Ask("level 1"), "=");
  // Sixty requests are plenty for a middle game or a finished one. Those after the end are refused
  // and change nothing, so the replies need no closer look.
  for (int i = 0; i < 60; ++i) {
    const std::string reply = p->Ask(i % 2 == 0 ? "genmove white" : "genmove black");
    if (reply.rfind("? wrong_side", 0) == 0) p->Ask(i % 2 == 0 ? "genmove black" : "genmove white");
  }
  const std::string played = p->Ask("state");
  // The reply names the file really written, with the extension added.
  EXPECT_EQ(p->Ask("save my game"), "= my game.klg");
  EXPECT_TRUE(fs::exists(Directory / "my game.klg"));
  EXPECT_EQ(p->Ask("clear_board"), "=");
  EXPECT_EQ(p->Ask("load my game"), "=");
  // A loaded game has no searches of the computer to show.
  const std::string loaded = p->Ask("state");
  // The four search fields are cut from both states, whether they hold numbers or null, so that
  // sides, moves, removals, board and score are still compared in full.
  EXPECT_EQ(std::regex_replace(played,
                               std::regex("\"value\":[^,]*,\"exact\":[a-z]*,\"depth\":"
                                          "[^,]*,\"positions\":[^}]*"),
                               ""),
            std::regex_replace(loaded,
                               std::regex("\"value\":[^,]*,\"exact\":[a-z]*,\"depth\":"
                                          "[^,]*,\"positions\":[^}]*"),
                               ""));
  // For import the name is given with its extension, unlike for load.
  EXPECT_EQ(p->Ask("import server game.log"), "=");
  const std::string imported = Result(p->Ask("state"));
  EXPECT_NE(imported.find("\"over\":true"), std::string::npos) << imported;
  EXPECT_EQ(p->Ask("final_score"), "= W+2");
  // The folder does not exist, so the file cannot be created. The 12 characters compared are just
  // the code.
  EXPECT_EQ(p->Ask("save /no/such/folder/game").substr(0, 12), "? file_error");
}

// Step 4. Stopping and ending while the computer thinks. The level's budget
// is far beyond what any test would wait for.

std::string LongThinking(ProtocolProcess& p) {
  // These replies are read here, before the caller sends the returned command, so the reply to
  // genmove is the only one outstanding while the program thinks.
  EXPECT_EQ(p.Ask("setup random"), "=");
  // The game begun here uses the random setup chosen above, so no life stones are left to place
  // and the callers can expect a stack move.
  EXPECT_EQ(p.Ask("boardsize 15 9"), "=");
  EXPECT_EQ(p.Ask("level 2000000000"), "=");
  return "genmove white";
}

TEST_F(ProtocolTest, StopEndsASearchAtOnceAndTheMoveOfTheLastDepthIsPlayed) {
  auto p = Start();
  p->Write("1 " + LongThinking(*p));
  // The first depths take a moment; a stop then keeps the last one.
  usleep(1500 * 1000);
  // Write and not Ask, because the next reply to arrive belongs to request 1. The stop is answered
  // after the move it brings about.
  p->Write("2 stop");
  const std::string reply = p->ReadReply();
  EXPECT_TRUE(std::regex_match(reply, std::regex("=1 [A-O][1-9]-[A-O][1-9]"))) << reply;
  EXPECT_EQ(p->ReadReply(), "=2");
  EXPECT_EQ(p->Ask("3 name"), "=3 tessaly");
}

TEST_F(ProtocolTest, InterruptStopsASearchAsStopDoes) {
  auto p = Start();
  p->Write("1 " + LongThinking(*p));
  usleep(1500 * 1000);
  // A signal has no reply of its own, so after the move the next reply must already be the one to
  // request 2.
  p->Signal(SIGINT);
  const std::string reply = p->ReadReply();
  EXPECT_TRUE(std::regex_match(reply, std::regex("=1 [A-O][1-9]-[A-O][1-9]"))) << reply;
  EXPECT_EQ(p->Ask("2 name"), "=2 tessaly");
  // Outside a search it changes nothing.
  p->Signal(SIGINT);
  EXPECT_EQ(p->Ask("3 name"), "=3 tessaly");
}

TEST_F(ProtocolTest, QuitAndTheEndOfTheInputEndTheProgramWhileItThinks) {
  // true ends the program by the command, false by closing its input.
  for (const bool quit : {true, false}) {
    auto p = Start();
    p->Write(LongThinking(*p));
    usleep(500 * 1000);
    if (quit)
      p->Write("quit");
    else
      p->CloseInput();
    // The search cut short still gets its reply. Its text is left open, as it depends on how far
    // the search has come.
    EXPECT_NE(p->ReadReply(), "") << quit;
    if (quit) {
      // Only the command quit is answered; the end of the input is not a line and gets nothing.
      EXPECT_EQ(p->ReadReply(), "=");
    }
    // 0 is an exit of the program's own; a signal would give 128 or more, and running out of time
    // -1.
    EXPECT_EQ(p->WaitForExit(30000), 0) << quit;
    EXPECT_EQ(p->RestOfOutput(), "") << quit;
  }
}

// Nobody reads the replies any more: the program ends as at the end of its
// input, although the input goes on.
TEST_F(ProtocolTest, EndsWhenItsRepliesCannotBeWritten) {
  // The last argument starts the program with SIGPIPE ignored, so that a write to the closed pipe
  // can fail with an error instead of killing it.
  ProtocolProcess p(TESSALY_PROGRAM, {"--protocol"}, Directory.string(), true);
  p.CloseOutput();
  // The input stays open throughout, so its end cannot be what stops the program. Lines written
  // after the program has gone are dropped by Write.
  for (int i = 0; i < 2000; ++i) p.Write("name");
  EXPECT_EQ(p.WaitForExit(20000), 0);
}

// Step 5. The same moves as the console, for the same settings and seed.

// The computer's half-moves of a console game that the computer plays
// alone, from its reports.
std::vector<std::string> ConsoleMoves(const std::string& output) {
  std::vector<std::string> moves;
  // The iterator keeps a pointer to the expression, so it must be a named object that outlives the
  // loop.
  const std::regex report("Tessaly does (setup )?move: \\(([A-O0-9-]+)\\)|Tessaly is passing");
  // Group 2 is the move in brackets, as F3 or F3-G3. It is unmatched when the passing text was
  // found, which is noted as "pass" just as genmove replies.
  for (std::sregex_iterator i(output.begin(), output.end(), report), end; i != end; ++i)
    moves.push_back((*i)[2].matched ? (*i)[2].str() : "pass");
  return moves;
}

struct SameGameCase {
  int x, y, setupMode, level, seed;
};

TEST_F(ProtocolTest, PlaysTheSameMovesAsTheConsole) {
  const SameGameCase cases[] = {
      {11, 5, 0, 1000, 7},  {11, 5, 1, 1000, 8}, {11, 5, 0, 1300, 9}, {7, 3, 0, 1, 10},
      {15, 9, 1, 1000, 11}, {9, 7, 0, 1200, 12}, {7, 3, 0, 5000, 13}, {5, 5, 1, 20000, 14},
      {11, 5, 0, 5000, 5},  {11, 5, 1, 8000, 6},
  };
  for (const SameGameCase& c : cases) {
    // The settings common to both sides; the seed and the number of players are added separately
    // for each run.
    const std::string settings = "BOARD_X_DIM " + std::to_string(c.x) + "\nBOARD_Y_DIM " +
                                 std::to_string(c.y) + "\nSETUP_MODE " +
                                 std::to_string(c.setupMode) + "\nCOMPUTER_LEVEL " +
                                 std::to_string(c.level) + "\n";
    const std::string label = std::to_string(c.x) + "x" + std::to_string(c.y) + " setup " +
                              std::to_string(c.setupMode) + " level " + std::to_string(c.level);
    // With no human players the console plays both sides, so it needs no input and ends by itself.
    WriteConfig(settings + "NUM_HUMAN_PLAYERS 0\nRANDOM_SEED " + std::to_string(c.seed) + "\n");
    const std::vector<std::string> console =
        ConsoleMoves(RunToEnd(TESSALY_PROGRAM, {}, Directory.string(), ""));
    // An empty list would mean that the program did not run or that its reports no longer fit the
    // pattern, and there would be nothing to compare with.
    ASSERT_FALSE(console.empty()) << label;

    // Through the protocol, once seeded by the file as the console was, and
    // once by seed and clear_board.
    for (const bool bySeedCommand : {false, true}) {
      // The second round leaves the seed out of the file, so it can only agree if the seed command
      // does the same work.
      WriteConfig(settings + (bySeedCommand ? "" : "RANDOM_SEED " + std::to_string(c.seed) + "\n"));
      auto p = Start();
      if (bySeedCommand) {
        ASSERT_EQ(p->Ask("seed " + std::to_string(c.seed)), "=");
        // The game begun at the start of the program does not know the seed yet; a new one has to
        // be started after it.
        ASSERT_EQ(p->Ask("clear_board"), "=");
      }
      std::vector<std::string> moves;
      // One request more than the console has moves: a game that went on longer would add an entry
      // and fail the comparison, while an equal one stops at game_over.
      for (size_t k = 0; k < console.size() + 1; ++k) {
        std::string reply = p->Ask("genmove white");
        if (reply.rfind("? wrong_side", 0) == 0) reply = p->Ask("genmove black");
        if (reply.rfind("? game_over", 0) == 0) break;
        moves.push_back(Result(reply));
      }
      EXPECT_EQ(moves, console) << label << (bySeedCommand ? " by seed" : " by the file");
    }
  }
}

}  // namespace
