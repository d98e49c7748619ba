#include <gtest/gtest.h>

#include <string>

#include "engine/evaluate.h"
#include "engine_board.h"
#include "rules/movegen.h"

namespace {
using namespace engine_test;

// Default board: a middle game with stacks of several heights, enclosed
// ones among them, and life stones inside White's and Black's stacks.
constexpr const char* MIDGAME = R"(
    .  .  W  B  L  .  .  .  .  .  .
    .  B  W2 .  b  W  .  .  .  .  .
    .  L  W  B  W  B  w  .  .  .  .
    .  .  B  W  B  W3 .  .  .  .  .
    .  .  .  .  .  .  .  .  .  .  .)";

// The sums EvaluateChild gives the first move of MIDGAME, with the move.
struct EvaluatedChild {
  Position Parent;
  Move First;
  EvalSums Sums;
};

EvaluatedChild FirstChild() {
  UseBoard(11, 5);
  static ChildEvalContext context;
  EvaluatedChild c;
  c.Parent = PositionFromPicture(MIDGAME, WHITE);
  Move moves[MAX_MOVES];
  EXPECT_GT(GetPossibleMoves(c.Parent, moves), 0);
  c.First = moves[0];
  EvalSums parentSums;
  GatherEvalSums(c.Parent, parentSums);
  BeginChildEvals(context, c.Parent, parentSums);
  WeightSet w{};
  double value;
  EvaluateChild(context, c.First, w, c.Sums, value);
  return c;
}

TEST(CheckChildSums, AcceptsTheSumsOfEveryChild) {
  UseBoard(11, 5);
  static ChildEvalContext context;
  const Position parent = PositionFromPicture(MIDGAME, WHITE);
  Move moves[MAX_MOVES];
  const int n = GetPossibleMoves(parent, moves);
  ASSERT_GT(n, 3);
  EvalSums parentSums;
  GatherEvalSums(parent, parentSums);
  BeginChildEvals(context, parent, parentSums);
  WeightSet w{};
  for (int i = 0; i < n; ++i) {
    EvalSums sums;
    double value;
    EvaluateChild(context, moves[i], w, sums, value);
    CheckChildSums(parent, moves[i], sums);
    // A height bound above the tallest stack is allowed.
    sums.MaxHeight += 3;
    CheckChildSums(parent, moves[i], sums);
  }
}

// Each kind of wrong sum ends the program with the internal-fault message.
struct Corruption {
  const char* name;
  void (*apply)(EvalSums&);
};

const Corruption CORRUPTIONS[] = {
    {"first_block_lane", [](EvalSums& s) { s.Counters[0][COUNTER_TOWERS] += 1; }},
    {"second_block_last_lane", [](EvalSums& s) { s.Counters[1][COUNTER_MOVES_TO_ENEMY] -= 1; }},
    {"free_movers", [](EvalSums& s) { s.FreeMovers += 1; }},
    {"height_bound_too_low", [](EvalSums& s) { s.MaxHeight = 0; }},
};

class WrongSums : public ::testing::TestWithParam<Corruption> {};

TEST_P(WrongSums, EndTheProgram) {
  EvaluatedChild c = FirstChild();
  GetParam().apply(c.Sums);
  EXPECT_EXIT(CheckChildSums(c.Parent, c.First, c.Sums), ::testing::ExitedWithCode(1),
              "CheckChildSums: .*\\(bug in program\\)");
}

INSTANTIATE_TEST_SUITE_P(Kinds, WrongSums, ::testing::ValuesIn(CORRUPTIONS),
                         [](const ::testing::TestParamInfo<Corruption>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
