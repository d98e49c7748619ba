#include "engine/analysis.h"

#include <cstdio>

#include "base/support.h"
#include "engine/evaluate.h"
#include "engine/progress.h"
#include "engine/search.h"
#include "engine/weights.h"
#include "rules/end_of_game.h"
#include "rules/movegen.h"
#include "rules/notation.h"

int GetEvaluationInfo(const Position& position, int depthFlag, int number) {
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

  // Step 4. Weights of its own; the level weight set stays untouched.
  WeightSet w;
  int depth;
  if (depthFlag == 1) {
    SetLevel(1000, w);
    // The buffers hold no more levels than this.
    depth = Max(0, Min(number, MAX_SEARCH_DEPTH));
  } else {
    SetLevel(number, w);
    depth = 0;
  }

  // Step 5. Deepen in level mode until one search has used the budget.
  // Formed in a wider type: a level from the command line may be any int.
  const long long budget = number > 1000 ? static_cast<long long>(number) - 1000 : 0;
  Move move{};
  double v;
  BeginThinking();
  for (;;) {
    ReportDepth(depth);
    EvalCount = 0;
    v = GetBestMove(copy, depth, OPEN_BOUND, w, 1, move, copy.ExactFlag);
    if (depthFlag != 0 || copy.ExactFlag != 0 || EvalCount >= budget || depth == MAX_SEARCH_DEPTH)
      break;
    ++depth;
  }
  EndThinking();

  // Step 6. An exact value is a stone difference.
  const char* word = "";
  if (copy.ExactFlag != 0) {
    word = "exact ";
    v = v / 1000.0;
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
