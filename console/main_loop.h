#pragma once

#include <string>

#include "engine/weights.h"
#include "rules/game_history.h"

// The interactive game: the history of the current game and the turn loop.
// Its lines come from console/line_editor.h.

// 1 when entry moveNr + 1 of the history can be written; otherwise 0 after
// saying that the move was not executed. Every half-move asks this first.
int HistoryHasRoom(int moveNr);

// Plays the game turn after turn until the quit command (or the end of the
// input) ends the program's run. The computer plays with levelWeights.
void MainControl(WeightSet& levelWeights);
