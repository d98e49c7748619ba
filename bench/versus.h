#pragma once

// Games of two engines against each other, in pairs from the same opening
// with the colours swapped, for measuring the strong engine until a match
// runner does it:
//   tessaly-bench --versus <engine> <engine> [--pairs <from> <to>]
//                 [--board <x> <y>] [--random-start]
// An engine is "classic" or "strong", then ":level=N" (the level's
// budget, 101000 unless told), ":movetime=MS", ":tc=SECONDS+INCREMENT" (a
// game clock), ":hash=MB", and for the
// strong one the techniques to leave out: ":no-lmr", ":no-table",
// ":no-killers", ":no-history", ":no-pvs", ":no-aspiration",
// ":no-deeper-entries", ":no-null", ":no-log-lmr", ":no-lmp",
// ":no-futility", ":no-counter", ":no-root-nodes", ":no-keep-table", ":no-horizon-first",
// ":no-table-move-first", and ":aspiration" to search in
// aspiration windows, which the strong engine leaves out unless told. Each game prints one line;
// the last line sums them for the first engine.

int RunVersus(int argc, char** argv);
