#pragma once

#include "engine/analysis.h"

// The console's wording of what the engine hands back.

// Prints the analysis of a position as /evaluate shows it. The caller shows
// the score when the game has ended (EVALUATION_GAME_OVER).
void PrintEvaluationReport(const EvaluationReport& report);
