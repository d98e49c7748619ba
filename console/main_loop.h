#pragma once

#include <string>

#include "engine/weights.h"
#include "rules/game_history.h"

// The interactive game: the history of the current game and the turn loop.
// Its lines come from console/line_editor.h.

// Plays the game turn after turn until the quit command (or the end of the
// input) ends the program's run. The computer plays with levelWeights.
void MainControl(WeightSet& levelWeights);
