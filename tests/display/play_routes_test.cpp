#include "display/web/play_routes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The answers of POST /action before and after the checks, on a driver
// whose game is played by the test.

namespace {
class Action : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(MakeRunToken(token), 0);
    InitSharedBoard(shared, DisplayBoard{});
    driver = std::make_unique<GameDriver>();
    InitGameDriver(*driver, 5, 3);
    driver->WriteLine = [this](const std::string& line) {
      sent.push_back(line);
      return 0;
    };
    DriverChildStarted(*driver);
    driver->Queue.clear();  // no questions about the settings here
    const std::string prompt = "Move (0/0), your move: ";
    DriverTakeOutput(*driver, prompt.data(), prompt.size());
  }

  RouteAnswer Post(const std::string& body, const std::string* host, const std::string* origin,
                   const std::string* given, GameDriver* to = nullptr) {
    RouteRequest request;
    request.Method = "POST";
    request.Path = "/action";
    request.Host = host;
    request.Origin = origin;
    request.Token = given;
    request.Body = body;
    return AnswerAction(to ? to : driver.get(), shared, token, PORT, request);
  }

  static constexpr int PORT = 9999;
  char token[RUN_TOKEN_CHARS + 1];
  SharedBoard shared;
  std::unique_ptr<GameDriver> driver;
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

  // The page's own request goes through, as one line, and the page's JSON
  // is published with it.
  const RouteAnswer answer = Post("undo", &host, &ownOrigin, &good);
  EXPECT_EQ(answer.Status, 200) << answer.Body;
  EXPECT_EQ(sent, (std::vector<std::string>{"/undo"}));
  int version = 0;
  EXPECT_NE(ReadBoardJson(shared, version).find("\"play\":{"), std::string::npos);
}

TEST_F(Action, AWatchingDisplayTakesNoAction) {
  const std::string good = token;
  RouteRequest request;
  request.Host = &host;
  request.Token = &good;
  request.Body = "undo";
  EXPECT_EQ(AnswerAction(nullptr, shared, nullptr, PORT, request).Status, 409);
  EXPECT_TRUE(sent.empty());
}
}  // namespace
