#include "console/commands.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/settings.h"
#include "base/support.h"
#include "base/text.h"
#include "config/level_setting.h"
#include "console/board_display.h"
#include "console/move_entry.h"
#include "console/report_text.h"
#include "console/terminal_notes.h"
#include "display_link/link.h"
#include "engine/analysis.h"
#include "engine/computer_turn.h"
#include "engine/search.h"
#include "records/log_import.h"
#include "records/saved_game.h"
#include "rules/end_of_game.h"
#include "rules/start_position.h"

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

bool Running() { return GlobCfg.GameRunFlag == 1; }

// The first word of the argument, or the default name, with the extension.
std::string GameFileName(const std::string& arguments) {
  // An argument of "my game" gives "my"; an empty one leaves end at 0 and selects the default
  // name.
  size_t end = 0;
  while (end < arguments.size() && !IsBlank(arguments[end])) ++end;
  std::string name = end == 0 ? std::string(DEFAULT_GAME_NAME) : arguments.substr(0, end);
  AddExtensionToString(name, GAME_EXTENSION);
  return name;
}

// A fresh game with the current settings; the caller shows it.
void CreateNewGame(CommandState& state) {
  if (GlobCfg.SetupMode == 1)
    GenerateRandomStartPosition(state.History.PositionList[0], CurrentBoardShape());
  else
    GenerateEmptyStartPosition(state.History.PositionList[0], CurrentBoardShape());
  state.MoveNr = 0;
  state.History.MaxMoveNr = 0;
  GlobCfg.GameRunFlag = 1;
  state.SearchDepth = 0;
}
}  // namespace

// Runs for a "/" with nothing behind it, which matches the empty name in entry 0, and does
// nothing.
void EmptyCommand(std::string&, CommandState&) {}

void LoadCommand(std::string& arguments, CommandState& state) {
  if (Running()) {
    std::printf("A game is running! Stop it before loading a game!\n");
    return;
  }
  const std::string name = GameFileName(arguments);
  std::printf("Loading game from file: \"%s\"!\n", name.c_str());
  if (LoadGame(name, state.History) != 0) {
    std::printf("Loading game failed!\n");
    return;
  }
  std::printf("loading game was successful.\n");
  state.MoveNr = state.History.MaxMoveNr;
  state.SearchDepth = 0;
  PrintPosition(state.History.PositionList[state.MoveNr]);
  PrintScore(state.History.PositionList[state.MoveNr]);
}

// Needs no running check, unlike load: the game is written out, not replaced.
void SaveCommand(std::string& arguments, CommandState& state) {
  const std::string name = GameFileName(arguments);
  std::printf("Saving current game in file: \"%s\"!\n", name.c_str());
  if (SaveGame(state.History, name) == 0)
    std::printf("Saving game was successful.\n");
  else
    std::printf("Saving game failed!\n");
}

void RedrawCommand(std::string&, CommandState& state) {
  ShowPosition(state.History.PositionList[state.MoveNr]);
}

// Works whether play is on or not and leaves both GameRunFlag and MaxMoveNr alone, so /forward can
// still return to the undone half-moves.
void UndoCommand(std::string&, CommandState& state) {
  const int target = UndoMoveNr(state.History, state.MoveNr);
  if (target < 0) {
    std::printf("There is nothing to undo!\n");
    return;
  }
  // The game keeps its state; the next half-move drops what followed.
  state.MoveNr = target;
  state.SearchDepth = 0;
  ShowPosition(state.History.PositionList[state.MoveNr]);
}

namespace {
// Back and forward: n half-moves (1 without a number), and the game stops.
void StepThroughHistory(const std::string& arguments, CommandState& state, int direction) {
  int n = 1;
  if (!ReadNumber(arguments, n)) n = 1;
  GlobCfg.GameRunFlag = 0;
  state.MoveNr =
      StepMoveNr(state.MoveNr, direction * static_cast<long long>(n), state.History.MaxMoveNr);
  state.SearchDepth = 0;
  ShowPosition(state.History.PositionList[state.MoveNr]);
}
}  // namespace

void BackCommand(std::string& arguments, CommandState& state) {
  StepThroughHistory(arguments, state, -1);
}

void ForwardCommand(std::string& arguments, CommandState& state) {
  StepThroughHistory(arguments, state, 1);
}

void StartCommand(std::string&, CommandState& state) {
  if (Running()) {
    // This one message has no line end; it is kept as it is.
    std::printf("game is already started!");
    return;
  }
  // Tests the position shown, not the last one: after stepping back from a finished game, play can
  // be started again from there.
  if (IsEndPosition(state.History.PositionList[state.MoveNr]) != 0) {
    std::printf("game cannot be started in an end position!\n");
    return;
  }
  // Play goes on from the position shown; the next half-move drops the
  // ones after it.
  GlobCfg.GameRunFlag = 1;
}

void StopCommand(std::string&, CommandState&) {
  if (Running())
    GlobCfg.GameRunFlag = 0;
  else
    std::printf("game is already stopped!\n");
}

void ContCommand(std::string&, CommandState& state) {
  if (Running()) {
    std::printf("game is already running!\n");
    return;
  }
  // Tests the last recorded position because that is where play would go on; a finished game is
  // refused even when an earlier position is shown.
  if (IsEndPosition(state.History.PositionList[state.History.MaxMoveNr]) != 0) {
    std::printf("game is finished and cannot be continued!\n");
    return;
  }
  state.MoveNr = state.History.MaxMoveNr;
  GlobCfg.GameRunFlag = 1;
  ShowPosition(state.History.PositionList[state.MoveNr]);
}

void NewCommand(std::string&, CommandState& state) {
  if (Running()) {
    std::printf("A game is running! Stop it before creating a new one!\n");
    return;
  }
  // The random start, if any, is drawn before the computer's side.
  CreateNewGame(state);
  // With a colour other than the two sides, such as the 2 that "-color=random" stores, the
  // computer's side is drawn anew for each game made by /new. Otherwise GameComputerColor is not
  // touched here.
  if (GlobCfg.ComputerColor != WHITE && GlobCfg.ComputerColor != BLACK)
    state.GameComputerColor = RandomInt(2);
  ShowPosition(state.History.PositionList[0]);
}

void BoardsizeCommand(std::string& arguments, CommandState& state) {
  if (Running()) {
    std::printf("A game is running! Stop it before changing boardsize and creating a new one!\n");
    return;
  }
  // Two numbers; the second starts where the scan of the first ended.
  const char* afterFirst = nullptr;
  int x = 0;
  int y = 0;
  // The order matters: afterFirst is null until the first scan has run, and the || skips the
  // second scan when the first fails. "7 5" gives x = 7 and y = 5.
  if (!ScanInteger(arguments.c_str(), x, &afterFirst) || !ScanInteger(afterFirst, y)) {
    PrintUsage(COMMAND_BOARDSIZE);
    return;
  }
  // Both sizes are checked before either is stored, so a bad pair leaves the settings and the game
  // as they were.
  if (x < 1 || x > MAX_X_DIM || y < 1 || y > MAX_Y_DIM) {
    PrintUsage(COMMAND_BOARDSIZE);
    std::printf("x_size: 1-%i\n", MAX_X_DIM);
    std::printf("y_size: 1-%i\n", MAX_Y_DIM);
    return;
  }
  // Stored before the new game is made and shown, since PrintPosition loops over these two
  // settings.
  GlobCfg.BoardXDim = x;
  GlobCfg.BoardYDim = y;
  std::printf("Board dimensions changed to (%ix%i).\n", x, y);
  std::printf("A new game was created.\n");
  // Unlike new, the computer keeps its side.
  CreateNewGame(state);
  ShowPosition(state.History.PositionList[0]);
}

void ImportCommand(std::string& arguments, CommandState& state) {
  if (Running()) {
    std::printf("A game is running! Stop it before importing a game!\n");
    return;
  }
  // The whole argument is the file name, blanks included; neither the first-word rule nor the
  // extension of GameFileName applies.
  if (arguments.empty()) {
    PrintUsage(COMMAND_IMPORT);
    return;
  }
  // The server plays on the standard board, which the import puts in
  // force; a failure leaves the player's own board.
  if (ImportGame(arguments, state.History) != 0) {
    std::printf("Importing game from file \"%s\" failed!\n", arguments.c_str());
    return;
  }
  state.MoveNr = state.History.MaxMoveNr;
  state.SearchDepth = 0;
  PrintPosition(state.History.PositionList[state.MoveNr]);
  PrintScore(state.History.PositionList[state.MoveNr]);
  std::printf("\n");
  std::printf("Game was successfully imported.\n");
}

// A level, or "d" and a search depth; without a number the current level,
// or the depth the computer has reached.
void EvaluateCommand(std::string& arguments, CommandState& state) {
  std::string rest = arguments;
  EatLeadingAndTrailingWhitespace(rest);
  int depthFlag = 0;
  if (!rest.empty() && (rest[0] == 'd' || rest[0] == 'D')) {
    depthFlag = 1;
    rest.erase(0, 1);
    EatLeadingAndTrailingWhitespace(rest);
  }
  int depthOrLevel = 0;
  if (rest.empty()) {
    depthOrLevel = depthFlag == 1 ? state.SearchDepth : GlobCfg.ComputerLevel;
  } else {
    // A level by the level's one rule: a number too large for it is
    // refused, not cut down; below the range the lowest level is used.
    bool read = true;
    if (depthFlag == 1) {
      read = ReadNumber(rest, depthOrLevel);
    } else {
      const LevelReading got = ReadLevel(rest.c_str(), depthOrLevel);
      read = got != LEVEL_NOT_A_NUMBER;
      if (got == LEVEL_BELOW_RANGE) depthOrLevel = MIN_COMPUTER_LEVEL;
    }
    if (!read) {
      PrintUsage(COMMAND_EVALUATE);
      return;
    }
    if (depthOrLevel < 0) depthOrLevel = 0;
    if (depthFlag == 1 && depthOrLevel > MAX_SEARCH_DEPTH) {
      std::printf("Maximum depth is %i!\n", MAX_SEARCH_DEPTH);
      depthOrLevel = MAX_SEARCH_DEPTH;
    }
  }
  const Position& current = state.History.PositionList[state.MoveNr];
  // Below full strength the level also weakens the hint: say so, where a
  // player reads it.
  if (rest.empty() && depthFlag == 0 && depthOrLevel >= 0 && depthOrLevel < FULL_STRENGTH_LEVEL &&
      OutputIsTerminal())
    std::printf(
        "At level %i the search plays weaker and more randomly; /evaluate %i or more "
        "searches at full strength.\n",
        depthOrLevel, FULL_STRENGTH_LEVEL);
  const EvaluationReport report =
      GetEvaluationInfo(current, depthFlag, depthOrLevel, ChosenStrongSearcher());
  PrintEvaluationReport(report);
  if (report.Status == EVALUATION_GAME_OVER) PrintScore(current);
}

void MoveCommand(std::string& arguments, CommandState& state) {
  Position& current = state.History.PositionList[state.MoveNr];
  // Nobody can move in an end position, so the move entry would take any
  // text for a pass and record a half-move after the end of the game.
  if (IsEndPosition(current) != 0) {
    std::printf("Error: The game has ended in this position! Move was not executed!\n");
    return;
  }
  if (HistoryHasRoom(state.MoveNr) == 0) return;
  if (DoPlayerMove(arguments, current, state.History.PositionList[state.MoveNr + 1],
                   state.History.MoveList[state.MoveNr]) != 0) {
    std::printf("Error in Move! Move was not executed!\n");
    return;
  }
  // The half-moves after the new one, if any, are dropped.
  ++state.MoveNr;
  state.History.MaxMoveNr = state.MoveNr;
  ShowPosition(state.History.PositionList[state.MoveNr]);
  PrintRemovalNote(current, state.History.MoveList[state.MoveNr - 1],
                   state.History.PositionList[state.MoveNr]);
}

void QuitCommand(std::string&, CommandState& state) {
  if (Running()) {
    std::printf("A game is running! Stop it before exiting tessaly!\n");
    return;
  }
  QuitTessaly(state.QuitFlag);
}

void AboutCommand(std::string&, CommandState&) {
  std::printf("\nTessaly v%s (%s):\n", PROGRAM_VERSION, PROGRAM_DATE);
  std::printf("Written by Veskar (veskar@tessaly.example)\n");
  std::printf("The Windows version was enabled by cygwin.\n");
  std::printf("This program allows you to play Kolvar against your computer.\n");
  std::printf("Kolvar is a fascinating 2-player board game from Dasko.\n");
  std::printf("\nIf you have questions, suggestions, feature requests etc.\n");
  std::printf("feel free to send me a mail.\n");
  std::printf("\nHave fun with Tessaly :-)\n");
  std::printf("\n    Veskar\n\n");
}

namespace {
bool EndsWord(char c) { return c == ' ' || c == '\n' || c == '\0'; }

// The number of the command of table that the word line[begin, begin +
// length) names, exactly or as its only abbreviation, else COMMAND_UNKNOWN;
// matches counts the names it matched in either way.
int MatchCommand(const std::string& line, size_t begin, size_t length, const Command* table,
                 int size, int& matches) {
  int abbreviated = COMMAND_UNKNOWN;
  matches = 0;
  for (int i = 0; i < size; ++i) {
    const char* name = table[i].Name;
    const size_t nameLength = std::strlen(name);
    if (length > nameLength || line.compare(begin, length, name, length) != 0) continue;
    ++matches;
    if (length == nameLength) return table[i].Number;
    abbreviated = table[i].Number;
  }
  return matches == 1 ? abbreviated : COMMAND_UNKNOWN;
}
}  // namespace

const Command* FindCommand(int command) {
  if (command >= 0 && command < NUM_COMMANDS) return &CommandList[command];
  const int added = command - FIRST_ADDED_COMMAND;
  if (added >= 0 && added < NUM_ADDED_COMMANDS) return &AddedCommandList[added];
  return nullptr;
}

// Takes one number and does not tell where the scan ended; BoardsizeCommand, which needs two,
// calls ScanInteger directly.
bool ReadNumber(const std::string& arguments, int& value) {
  return ScanInteger(arguments.c_str(), value);
}

// With low not above high the result lies in low to high: Clamp(9, 0, 5) is 5 and Clamp(-2, 0, 5)
// is 0. If low were above high, low would win.
int Clamp(int value, int low, int high) { return Max(low, Min(value, high)); }

void PrintUsage(int command) {
  const Command* entry = FindCommand(command);
  if (entry == nullptr || entry->Usage == nullptr)
    ErrorExit("PrintUsage: command %i has no usage line! (bug in program)\n", command);
  std::printf("Error in Command!\nusage: /%s %s\n", entry->Name, entry->Usage);
}

int HistoryHasRoom(int moveNr) {
  // The history is sized for the longest legal game, so this only fails on
  // a history that was filled some other way; a move is then refused
  // rather than written past the end.
  if (moveNr + 1 < MAX_HISTORY) return 1;
  std::printf("Error: The game history is full! Move was not executed!\n");
  return 0;
}

void ShowPosition(const Position& p) {
  std::printf("\n");
  PrintPosition(p);
}

void InitCommands() {
  for (int i = 0; i < NUM_COMMANDS; ++i)
    if (CommandList[i].Number != i)
      ErrorExit("InitCommands: command %i stands at %i! (bug in program)\n", CommandList[i].Number,
                i);
  for (int i = 0; i < NUM_ADDED_COMMANDS; ++i)
    if (AddedCommandList[i].Number != FIRST_ADDED_COMMAND + i)
      ErrorExit("InitCommands: command %i stands at %i! (bug in program)\n",
                AddedCommandList[i].Number, FIRST_ADDED_COMMAND + i);
}

int GetCommand(std::string& line) {
  // Step 1. The word runs from after the slashes to a space or line feed;
  // a tab is part of the word.
  size_t begin = 0;
  while (begin < line.size() && line[begin] == '/') ++begin;
  size_t end = begin;
  while (end < line.size() && !EndsWord(line[end])) ++end;
  const size_t length = end - begin;

  // Step 2. The first exact match wins; otherwise a single abbreviation.
  // The added commands are tried only when no older one matched at all.
  int matches = 0;
  int command = MatchCommand(line, begin, length, CommandList, NUM_COMMANDS, matches);
  if (matches == 0)
    command = MatchCommand(line, begin, length, AddedCommandList, NUM_ADDED_COMMANDS, matches);
  if (command == COMMAND_UNKNOWN) return COMMAND_UNKNOWN;

  // Step 3. Only the argument text stays in the line.
  line.erase(0, end);
  EatLeadingAndTrailingWhitespace(line);
  return command;
}

void ExecuteCommand(int command, std::string& arguments, CommandState& state) {
  if (command == COMMAND_UNKNOWN) {
    std::printf("unknown command! (Try /help for help)\n");
    return;
  }
  const Command* entry = FindCommand(command);
  if (entry == nullptr) {
    std::printf("ExecuteCommand: Illegal default case reached! (bug in calling routine)\n");
    ExitProgram(1);
  }
  entry->Handler(arguments, state);
}

// Takes the flag by reference and returns to the caller; nothing here ends the program. The
// display is disconnected only while the Gui setting is not 0.
void QuitTessaly(int& quitFlag) {
  if (GlobCfg.Gui != 0) DisconnectDisplay();
  std::printf("See you :-)\n");
  quitFlag = 1;
}

int UndoMoveNr(const GameHistory& history, int moveNr) {
  if (moveNr < 2) return -1;
  int target = moveNr - 2;
  const Position& board = history.PositionList[moveNr];
  const long long cells = static_cast<long long>(board.XDim) * board.YDim;
  if (history.PositionList[target].SetupCount == 1 &&
      history.PositionList[moveNr].SetupCount == 0 && cells % 2 == 1)
    target -= 1;
  return Max(target, 0);
}

// The result lies in 0 to maxMoveNr as long as maxMoveNr is not negative, so it can index
// PositionList. The sum is formed in long long, so a step as large as INT_MAX does not overflow
// before it is limited.
int StepMoveNr(int moveNr, long long steps, int maxMoveNr) {
  long long target = moveNr + steps;
  if (target > maxMoveNr) target = maxMoveNr;
  if (target < 0) target = 0;
  return static_cast<int>(target);
}
