#include "display/game_record.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "console/move_entry.h"
#include "display_link/link.h"
#include "rules/end_of_game.h"
#include "rules/movegen.h"
#include "rules/notation.h"
#include "rules/start_position.h"

// Whole games played by the rules, sent through the game's real display
// link, read back by the display's protocol reader and board model, and
// rebuilt by the display's record: every position must come back as the
// game holds it, every half-move must be found, and the moves the page
// offers must be exactly those the game's move entry accepts.

namespace {
struct BoardCase {
  int XDim, YDim, LifeStones, RandomStartFlag, Seed;
};

const BoardCase GAMES[] = {
    {5, 3, 1, 0, 11},  {5, 3, 2, 1, 12},  {7, 4, 2, 0, 13}, {7, 5, 3, 1, 14},
    {11, 5, 3, 0, 15}, {11, 5, 3, 1, 16}, {6, 6, 2, 0, 17}, {9, 3, 1, 0, 18},
};

std::string Square(int x, int y) {
  return std::string(1, ColumnLetter(x)) + std::to_string(RowNumber(y, GlobCfg.BoardYDim));
}

// The texts a player could type at this position: every placement, every
// pair of different spaces, and a pass.
std::set<std::string> TypedMovesAccepted(const Position& p) {
  std::set<std::string> accepted;
  std::vector<std::string> texts;
  for (int y = 0; y < p.YDim; ++y) {
    for (int x = 0; x < p.XDim; ++x) {
      if (!IsOnBoard(p, x, y)) continue;
      if (p.SetupCount != 0) {
        texts.push_back(Square(x, y));
        continue;
      }
      for (int ty = 0; ty < p.YDim; ++ty) {
        for (int tx = 0; tx < p.XDim; ++tx) {
          if (IsOnBoard(p, tx, ty) && (tx != x || ty != y))
            texts.push_back(Square(x, y) + "-" + Square(tx, ty));
        }
      }
    }
  }
  texts.push_back(PASS_TEXT);
  testing::internal::CaptureStdout();
  for (const std::string& text : texts) {
    std::string typed = text;
    Position result;
    Move move;
    if (DoPlayerMove(typed, p, result, move) == 0) accepted.insert(text);
  }
  testing::internal::GetCapturedStdout();
  return accepted;
}

std::set<std::string> OfferedMoves(const Position& p) {
  PlayableMove moves[MAX_PLAYABLE];
  const int n = ListPlayableMoves(p, moves);
  std::set<std::string> offered;
  char text[8];
  for (int i = 0; i < n; ++i) {
    PlayableMoveText(moves[i], p.YDim, text);
    offered.insert(text);
  }
  if (n == 0 && p.SetupCount == 0) offered.insert(PASS_TEXT);
  return offered;
}

class RecordOfWholeGames : public ::testing::TestWithParam<BoardCase> {
 protected:
  void SetUp() override {
    SetDefaultConfiguration();
    InitData();
    ForgetDisplayStateForTesting();
    const BoardCase& c = GetParam();
    GlobCfg.BoardXDim = c.XDim;
    GlobCfg.BoardYDim = c.YDim;
    GlobCfg.NumLifeStones = c.LifeStones;
    random.seed(c.Seed);
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    fcntl(fds[1], F_SETFL, O_NONBLOCK);
    GlobCfg.GuiSocket = fds[0];
    GlobCfg.Gui = 1;
    history = std::make_unique<GameHistory>();
    record = std::make_unique<GameRecord>();
    InitGameRecord(*record, c.XDim, c.YDim);
    model = std::make_unique<BoardModel>();
    InitBoardModel(*model, c.XDim, c.YDim);
    ResetLineReader(reader);
  }
  void TearDown() override {
    close(fds[0]);
    close(fds[1]);
  }

  // Sends position n as the game does after a turn and lets the display
  // take the update.
  void Show(int n) {
    GUIPrintPosition(*history, n);
    char buffer[8192];
    ssize_t got;
    int updates = 0;
    while ((got = read(fds[1], buffer, sizeof buffer)) > 0) {
      FeedLineReader(
          reader, buffer, static_cast<size_t>(got),
          [&](const char* line, size_t length) {
            const DisplayCommand command = ParseDisplayLine(line, length);
            ASSERT_NE(command.Kind, BAD_LINE) << line;
            const char* error = nullptr;
            if (ApplyDisplayCommand(*model, command, error) == APPLY_UPDATED) {
              const Position& shown = history->PositionList[n];
              ASSERT_EQ(TakeLinkUpdate(*record, model->Shown, GlobCfg.BoardXDim, GlobCfg.BoardYDim,
                                       shown.ActivePlayer),
                        1);
              ++updates;
            }
          },
          [] { FAIL() << "overlong line"; });
    }
    ASSERT_EQ(updates, 1);
  }

  // The record's entry n must be position n of the game.
  void ExpectRecorded(int n) {
    const RecordedPosition& entry = record->Entries[n];
    const Position& real = history->PositionList[n];
    ASSERT_TRUE(entry.KnownFlag) << "position " << n;
    EXPECT_EQ(record->MoveNr, n);
    for (int x = 0; x < GlobCfg.BoardXDim; ++x) {
      for (int y = 0; y < GlobCfg.BoardYDim; ++y) {
        const Cell& a = entry.Pos.Board[x][y];
        const Cell& b = real.Board[x][y];
        ASSERT_TRUE(a.Height == b.Height && a.Owner == b.Owner && a.LifeFlag == b.LifeFlag)
            << "cell " << x << "," << y << " of position " << n;
      }
    }
    EXPECT_EQ(entry.Pos.SetupCount != 0, real.SetupCount != 0) << "phase of position " << n;
    if (IsEndPosition(real) == 0) {
      EXPECT_EQ(entry.Pos.ActivePlayer, real.ActivePlayer);
    }
  }

  int fds[2];
  std::unique_ptr<GameHistory> history;
  std::unique_ptr<GameRecord> record;
  std::unique_ptr<BoardModel> model;
  LineReader reader;
  std::mt19937 random;
};

TEST_P(RecordOfWholeGames, OffersExactlyTheAcceptedMovesAndFindsEveryHalfMove) {
  if (GetParam().RandomStartFlag) {
    GenerateRandomStartPosition(history->PositionList[0], CurrentBoardShape());
  } else {
    GenerateEmptyStartPosition(history->PositionList[0], CurrentBoardShape());
  }
  history->MaxMoveNr = 0;
  Show(0);
  ExpectRecorded(0);

  int n = 0;
  int passes = 0, removals = 0;
  for (; n + 1 < MAX_HISTORY && IsEndPosition(history->PositionList[n]) == 0; ++n) {
    const Position& p = history->PositionList[n];
    Position& next = history->PositionList[n + 1];
    const Position& rebuilt = record->Entries[n].Pos;

    // Step 1. The page's offer against the game's move entry.
    const std::set<std::string> offered = OfferedMoves(rebuilt);
    ASSERT_EQ(offered, TypedMovesAccepted(p)) << "position " << n;

    // Step 2. Play one of them at random, as typed.
    const int pick = static_cast<int>(random() % offered.size());
    std::string choice = *std::next(offered.begin(), pick);
    testing::internal::CaptureStdout();
    ASSERT_EQ(DoPlayerMove(choice, p, next, history->MoveList[n]), 0) << choice;
    testing::internal::GetCapturedStdout();
    history->MaxMoveNr = n + 1;
    Show(n + 1);
    ExpectRecorded(n + 1);

    // Step 3. The record finds that half-move again from the two positions.
    const RecordedPosition& entry = record->Entries[n + 1];
    ASSERT_TRUE(entry.InKnownFlag) << "half-move into position " << n + 1;
    char text[8];
    PlayableMoveText(entry.In.Move, GlobCfg.BoardYDim, text);
    EXPECT_EQ(text, choice);
    passes += entry.In.PassFlag;
    removals += entry.In.RemovedCount > 0;
  }
  ASSERT_LT(n + 1, MAX_HISTORY) << "game too long";

  // Step 4. Stepping back to any position sends the whole board again; the
  // record shows it, with the half-moves around it still linked.
  for (int back : {n / 2, 1, 0, n}) {
    Show(back);
    ExpectRecorded(back);
    if (back > 0) {
      EXPECT_TRUE(record->Entries[back].InKnownFlag);
    }
  }
  std::printf("%dx%d: %d half-moves, %d passes, %d with removals\n", GlobCfg.BoardXDim,
              GlobCfg.BoardYDim, n, passes, removals);
}

// The display may first see a game at any half-move (it was started late,
// or the game was loaded), with nothing recorded before. The phase of what
// it sees must still be the game's: a game from a random start is past
// setup from its first position on, however few stacks are left.
TEST_P(RecordOfWholeGames, KnowsThePhaseOfAGameFirstSeenAtAnyHalfMove) {
  if (GetParam().RandomStartFlag) {
    GenerateRandomStartPosition(history->PositionList[0]);
  } else {
    GenerateEmptyStartPosition(history->PositionList[0]);
  }
  int n = 0;
  for (; n + 1 < MAX_HISTORY && IsEndPosition(history->PositionList[n]) == 0; ++n) {
    const std::set<std::string> accepted = TypedMovesAccepted(history->PositionList[n]);
    std::string choice = *std::next(accepted.begin(), static_cast<int>(random() % accepted.size()));
    testing::internal::CaptureStdout();
    ASSERT_EQ(DoPlayerMove(choice, history->PositionList[n], history->PositionList[n + 1],
                           history->MoveList[n]),
              0)
        << choice;
    testing::internal::GetCapturedStdout();
  }
  history->MaxMoveNr = n;
  for (int seen = 0; seen <= n; ++seen) {
    SCOPED_TRACE(testing::Message() << "first seen at " << seen << " of " << n);
    ForgetDisplayStateForTesting();
    InitGameRecord(*record, GlobCfg.BoardXDim, GlobCfg.BoardYDim);
    InitBoardModel(*model, GlobCfg.BoardXDim, GlobCfg.BoardYDim);
    ResetLineReader(reader);
    Show(seen);
    ExpectRecorded(seen);
  }
}

INSTANTIATE_TEST_SUITE_P(Boards, RecordOfWholeGames, ::testing::ValuesIn(GAMES));

TEST(RecordRemovals, CountsTheStonesOfEachSideCutOff) {
  SetDefaultConfiguration();
  InitData();
  // A white stack of one on B2 moves onto the life stone on C2; the black
  // stack of two on A2, whose only neighbour was B2, is cut off.
  Position prev{};
  for (auto& column : prev.Board)
    for (auto& cell : column) cell = Cell{0, 0, EMPTY};
  prev.ActivePlayer = WHITE;
  prev.XDim = 5;
  prev.YDim = 3;
  prev.Board[1][1] = Cell{1, 0, WHITE};  // B2
  prev.Board[2][1] = Cell{1, 1, LIFE};   // C2
  prev.Board[0][1] = Cell{2, 0, BLACK};  // A2
  HalfMove move;
  Position next = prev;
  next.Board[1][1] = Cell{0, 0, EMPTY};
  next.Board[2][1] = Cell{2, 1, WHITE};
  next.Board[0][1] = Cell{0, 0, EMPTY};
  next.ActivePlayer = BLACK;
  const DisplayMove noHint = {-1, -1, -1, -1};
  ASSERT_EQ(IdentifyHalfMove(prev, next, noHint, move), 1);
  EXPECT_EQ(move.RemovedCount, 1);
  EXPECT_EQ(move.RemovedBlack, 2);
  EXPECT_EQ(move.RemovedWhite, 0);
  char text[8];
  PlayableMoveText(move.Move, prev.YDim, text);
  EXPECT_STREQ(text, "B2-C2");
  // A board no half-move reaches is not taken for one.
  next.Board[0][1] = Cell{2, 0, BLACK};
  EXPECT_EQ(IdentifyHalfMove(prev, next, noHint, move), 0);
}

TEST(LinkStatus, ReadsTheStatusTextsOfTheLink) {
  LinkStatus s;
  ASSERT_EQ(ParseLinkStatus("Move (3/7) BLACK is moving", s), 1);
  EXPECT_EQ(s.MoveNr, 3);
  EXPECT_EQ(s.MaxMoveNr, 7);
  EXPECT_EQ(s.ActivePlayer, BLACK);
  ASSERT_EQ(ParseLinkStatus("Move (12/12) Game finished!  SCORE: 14:9", s), 1);
  EXPECT_EQ(s.FinishedFlag, 1);
  EXPECT_EQ(s.ScoreWhite, 14);
  EXPECT_EQ(s.ScoreBlack, 9);
  for (const char* bad : {"", "Move (3/2) WHITE is moving", "Move (1/1) GREEN is moving",
                          "Move (-1/3) WHITE is moving", "Move 1/1 WHITE is moving",
                          "Move (1/999) WHITE is moving"}) {
    EXPECT_EQ(ParseLinkStatus(bad, s), 0) << bad;
  }
}
}  // namespace
