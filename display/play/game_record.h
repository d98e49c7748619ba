#pragma once

#include "display/play/rules_view.h"
#include "display/watch/board_model.h"
#include "rules/game_history.h"

// The game as the display has seen it over the link: one rebuilt position
// per half-move number, the half-move that led to each (found by the rules,
// not taken on trust), and the values the page draws. Entries are a cache:
// a position the display has not seen, or one of an earlier game, is
// unknown or replaced, and a stale entry shows itself when no half-move of
// the rules leads from it to the next one.

struct RecordedPosition {
  int KnownFlag;
  Position Pos;
  int InKnownFlag;  // In holds the half-move from the entry before
  HalfMove In;
  // The computer's value after its half-move, from its status line, and
  // the analysis value; both seen from White.
  int ValueFlag;
  double Value;
  int ValueExactFlag;
  int AnalysedFlag;
  double Analysed;
  int AnalysedExactFlag;
  char AnalysedBest[8];
};

struct GameRecord {
  int XDim, YDim;
  int MoveNr, MaxMoveNr;  // of the last update, -1 before the first
  int FinishedFlag;       // the last update showed the end of the game
  int ScoreWhite, ScoreBlack;
  int ForgetFlag;  // the next update starts a record of another game
  RecordedPosition Entries[MAX_HISTORY];
};

void InitGameRecord(GameRecord& record, int xDim, int yDim);

// What the link's status text says: "Move (a/b) WHITE is moving" or
// "Move (a/b) Game finished!  SCORE: w:b". Returns 1 when it could be read.
struct LinkStatus {
  int MoveNr, MaxMoveNr;
  int ActivePlayer;  // WHITE or BLACK; -1 at the end of the game
  int FinishedFlag;
  int ScoreWhite, ScoreBlack;
};
int ParseLinkStatus(const char* text, LinkStatus& status);

// Takes one finished update of the link. The board size comes from the
// game's own board print (the link carries none); activeAtEnd is the side
// to move that the game printed last, used when the status text shows the
// end of the game. Returns 1 when the update was taken, 0 when its status
// text could not be read.
int TakeLinkUpdate(GameRecord& record, const DisplayBoard& board, int xDim, int yDim,
                   int activeAtEnd);

// The current entry, or nullptr before the first update.
const RecordedPosition* CurrentEntry(const GameRecord& record);
