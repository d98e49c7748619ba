#include "display/web/play_routes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/display/session_fixture.h"

// The answers of POST /action before and after the checks, on a play
// session whose game is played by the test.

namespace {
class Action : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(MakeRunToken(token), 0);
    InitSharedBoard(shared, DisplayBoard{});
    session = std::make_unique<PlaySession>();
    session->Commands.Send = [this](const std::string& line) {
      sent.push_back(line);
      return 0;
    };
    SessionChildStarted(*session);
    // The game answers with no settings to tell and an empty board of its
    // setup.
    for (const std::string& text :
         {std::string(), FixtureJson(FixtureState{}), std::string("A2 B2")}) {
      ProtocolReply reply;
      reply.Id = session->Commands.Pending.front().Id;
      reply.OkFlag = 1;
      reply.Text = text;
      SessionTakeReply(*session, reply);
    }
    sent.clear();
  }

  RouteAnswer Post(const std::string& body, const std::string* host, const std::string* origin,
                   const std::string* given) {
    RouteRequest request;
    request.Method = "POST";
    request.Path = "/action";
    request.Host = host;
    request.Origin = origin;
    request.Token = given;
    request.Body = body;
    return AnswerAction(session.get(), shared, token, PORT, request);
  }

  static constexpr int PORT = 9999;
  char token[RUN_TOKEN_CHARS + 1];
  SharedBoard shared;
  std::unique_ptr<PlaySession> session;
  std::vector<std::string> sent;
  const std::string host = "127.0.0.1:9999";
};

TEST_F(Action, OnlyThePagesOwnRequestsReachTheGame) {
  const std::string good = token;
  const std::string wrong(RUN_TOKEN_CHARS, '0');
  const std::string foreignHost = "evil.example:9999";
  const std::string foreignOrigin = "http://evil.example";
  const std::string ownOrigin = "http://127.0.0.1:9999";
  struct Case {
    const std::string* Host;
    const std::string* Origin;
    const std::string* Token;
    const char* Body;
    int Status;
  };
  const Case cases[] = {
      {&host, nullptr, nullptr, "undo", 403},
      {&host, nullptr, &wrong, "undo", 403},
      {nullptr, nullptr, &good, "undo", 403},
      {&foreignHost, nullptr, &good, "undo", 403},
      {&host, &foreignOrigin, &good, "undo", 403},
      {&host, &ownOrigin, &good, "quit", 400},
      {&host, &ownOrigin, &good, "move A1-B1 /quit", 400},
      {&host, &ownOrigin, &good, "save ../x", 400},
  };
  for (const Case& c : cases) {
    const RouteAnswer answer = Post(c.Body, c.Host, c.Origin, c.Token);
    EXPECT_EQ(answer.Status, c.Status) << c.Body;
    EXPECT_NE(answer.Body.find("\"ok\":false"), std::string::npos) << answer.Body;
  }
  EXPECT_EQ(Post(std::string(MAX_ACTION_BODY + 1, 'a'), &host, nullptr, &good).Status, 413);
  EXPECT_TRUE(sent.empty()) << sent.front();

  // The page's own request goes through, as one command, and the page's
  // JSON is published with it.
  const RouteAnswer answer = Post("hint", &host, &ownOrigin, &good);
  EXPECT_EQ(answer.Status, 200) << answer.Body;
  EXPECT_EQ(sent, (std::vector<std::string>{"4 evaluate 5000"}));
  int version = 0;
  EXPECT_NE(ReadBoardJson(shared, version).find("\"play\":{"), std::string::npos);
}

// The state of the game played wants the token as the actions do; the page
// itself and a display that only watches want none.
TEST_F(Action, TheStateOfAPlayedGameWantsTheToken) {
  const std::string good = token;
  const std::string wrong(RUN_TOKEN_CHARS, '0');
  struct Case {
    const char* Path;
    const std::string* Header;
    std::string Query;
    int PassFlag;
  };
  const Case cases[] = {
      {"/state", nullptr, "", 0},
      {"/events", nullptr, "", 0},
      {"/state", &wrong, "", 0},
      {"/state", &good, "", 1},
      {"/events", nullptr, "token=" + good, 1},
      {"/events", nullptr, "a=1&token=" + good + "&b=2", 1},
      {"/events", nullptr, "token=" + wrong, 0},
      {"/events", nullptr, "xtoken=" + good, 0},
      {"/events", nullptr, "token=" + good + "0", 0},
      {"/events", nullptr, "token", 0},
      // A header that is there decides; the query does not add a second try.
      {"/state", &wrong, "token=" + good, 0},
      {"/", nullptr, "", 1},
      {"/display.js", nullptr, "", 1},
  };
  for (const Case& c : cases) {
    RouteRequest request;
    request.Method = "GET";
    request.Path = c.Path;
    request.Host = &host;
    request.Token = c.Header;
    request.Query = c.Query;
    RouteAnswer answer;
    EXPECT_EQ(CheckStateToken(request, token, answer), c.PassFlag) << c.Path << "?" << c.Query;
    if (!c.PassFlag) {
      EXPECT_EQ(answer.Status, 403) << c.Path << "?" << c.Query;
    }
    EXPECT_EQ(CheckStateToken(request, nullptr, answer), 1) << "watching " << c.Path;
  }
}

TEST_F(Action, AWatchingDisplayTakesNoAction) {
  const std::string good = token;
  RouteRequest request;
  request.Host = &host;
  request.Token = &good;
  request.Body = "undo";
  // The request carries a host and a token, so the 409 comes from the null driver and null run
  // token.
  EXPECT_EQ(AnswerAction(nullptr, shared, nullptr, PORT, request).Status, 409);
  EXPECT_TRUE(sent.empty());
}
}  // namespace
