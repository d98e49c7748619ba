#pragma once

#include "engine/analysis.h"
#include "engine/computer_turn.h"

// The console's wording of what the engine hands back.

// Prints the analysis of a position as /evaluate shows it. The caller shows
// the score when the game has ended (EVALUATION_GAME_OVER).
void PrintEvaluationReport(const EvaluationReport& report);

// The line that tells what the computer played: "Tessaly does setup move:
// (C5)", "Tessaly does move: (D3-F3)" or "Tessaly is passing"; nothing
// when no move was kept.
void PrintComputerMove(const ComputerHalfMove& move);
