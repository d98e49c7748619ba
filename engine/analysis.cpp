#include "engine/analysis.h"

#include <cstdio>

#include "base/support.h"
#include "engine/deepening.h"
#include "engine/evaluate.h"
#include "engine/progress.h"
#include "engine/search.h"
#include "engine/weights.h"
#include "rules/end_of_game.h"
#include "rules/movegen.h"
#include "rules/notation.h"

int GetEvaluationInfo(const Position& position, int depthFlag, int depthOrLevel) {
  // Step 1. A copy, so the game stays as it is.
  Position copy = position;
  const int n = GetNumMoves(copy);

  // Step 2. Nothing to search once the game is over or still in setup.
  if (IsEndPosition(copy) == 1) {
    std::printf("The game has already ended in this position!\n");
    return EVALUATION_GAME_OVER;
  }
  if (copy.SetupCount != 0) {
    // "availible" is the program's wording, kept as it is.
    std::printf("Evaluation during setup is not availible!\n");
    return EVALUATION_DONE;
  }

  // Step 3. A blocked side passes; the other side can move, or the game
  // would be over.
  const int passFlag = n == 0 ? 1 : 0;
  if (passFlag == 1) copy.ActivePlayer = 1 - copy.ActivePlayer;

  // Step 4. Weights of its own; the level weight set stays untouched. A
  // fixed depth is searched at full strength, whose level has no budget to
  // deepen with; a level deepens from 0 by the level's rule.
  const int level = depthFlag == 1 ? FULL_STRENGTH_LEVEL : depthOrLevel;
  WeightSet w;
  SetLevel(level, w);
  // The buffers hold no more levels than this.
  const int startDepth = depthFlag == 1 ? Max(0, Min(depthOrLevel, MAX_SEARCH_DEPTH)) : 0;

  // Step 5. The search, deepened while the level's budget lasts.
  Move move{};
  double v = 0.0;
  BeginThinking();
  const DeepeningResult result = DeepenSearch(level, startDepth, [&](int searchDepth) {
    ReportDepth(searchDepth);
    v = GetBestMove(copy, searchDepth, OPEN_BOUND, w, 1, move, copy.ExactFlag);
    return copy.ExactFlag;
  });
  EndThinking();
  const int depth = result.Depth;
  if (result.StoppedFlag != 0) {
    std::printf("Evaluation stopped during depth %i.\n", depth + 1);
    return EVALUATION_DONE;
  }

  // Step 6. An exact value is a stone difference.
  const char* word = "";
  if (copy.ExactFlag != 0) {
    word = "exact ";
    v = v / EXACT_VALUE_SCALE;
  }

  // Step 7. Seen from the side to move in the given position.
  if (passFlag == 1) {
    std::printf("The %svalue is %.2f, best move: %s  (depth: %i, Evaluated pos.: %i)\n", word, v,
                PASS_TEXT, depth, EvalCount);
  } else {
    std::printf("The %svalue is %.2f, best move: %s  (depth: %i, Evaluated pos.: %i)\n", word, -v,
                MoveText(copy, move).c_str(), depth, EvalCount);
  }
  return EVALUATION_DONE;
}
