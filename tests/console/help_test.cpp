/*
 * Runs PrintHelp on one typed argument at a time and compares everything it writes to standard
 * output with a full expected text. A table row pairs the argument with that text; HelpFor sets up
 * the commands, captures the output and returns it, and a single test body does the comparison.
 * Three instantiations feed that body: arguments that lead to the general help, arguments that try
 * out how a word is matched to a command, and one row for each command in the general list. Texts
 * that several rows need are named constants.
 */
#include "console/help.h"

#include <gtest/gtest.h>

#include <string>

#include "console/commands.h"

namespace {
// One row: the argument handed to PrintHelp and the complete output it must give. Both members
// point to string literals, which live as long as the program, so gtest can copy rows freely.
struct HelpCase {
  const char* argument;
  const char* expected;
};

// Only text written between the two capture calls is returned, so anything InitCommands might
// print stays out of the comparison. gtest allows one capture of stdout at a time, so every
// CaptureStdout needs its GetCapturedStdout before the next case starts.
std::string HelpFor(const char* argument) {
  // Done again for each case, so that a single case picked with a test filter works without the
  // others having run. In a full run the call is therefore repeated many times in one process and
  // has to bear that.
  InitCommands();
  // The literal is copied into a named string, so whatever PrintHelp does with its argument, the
  // table keeps the text as typed for the failure message.
  std::string text = argument;
  ::testing::internal::CaptureStdout();
  PrintHelp(text);
  return ::testing::internal::GetCapturedStdout();
}

class HelpText : public ::testing::TestWithParam<HelpCase> {};

TEST_P(HelpText, PrintsTheWholeText) {
  // HelpFor gives a std::string, so contents are compared, not pointers, and one missing line feed
  // or extra space fails the case. The message names the argument because HelpCase has no printer
  // of its own; the quotes keep an empty argument visible.
  EXPECT_EQ(HelpFor(GetParam().argument), GetParam().expected)
      << "argument: \"" << GetParam().argument << "\"";
}

// Expected when the argument names no command. The list breaks after every seventh name, so its 26
// names fill lines of 7, 7, 7 and 5. A comma and a space follow the last name too, before its line
// feed, and then comes an empty line. Adding a command changes this text and also calls for a new
// row in EveryCommand.
const char* const GENERAL =
    "1.) In 'game stopped' mode, you do not need to type the '/' char in commands.\n"
    "2.) You may abbreviate a command, as long as it can be uniquely determined.\n"
    "3.) Type /help <command> to get a specific help for a command.\n"
    "4.) The following commands are known by tessaly:\n"
    "/load, /save, /redraw, /undo, /back, /forward, /start,\n"
    "/stop, /cont, /new, /boardsize, /lifestones, /level, /players,\n"
    "/color, /randomsetup, /import, /evaluate, /move, /analyze, /status,\n"
    "/help, /quit, /gui, /highlighting, /about, \n"
    "\n";

// Shows the usual layout: a line with the command's name, a usage line, then the description. The
// first line spells the name out in full with one slash, even if only "sa" or "//sav" was typed.
const char* const SAVE =
    "command: /save\n"
    "usage: /save [filename]\n"
    "This command saves a finished or unfinished game on disk\n"
    "If no filename is specified, the default filename: quicksave.klg will\n"
    "be used.\n";

// A known command without a help text of its own. The name line is still printed, which tells this
// reply apart from the refusal of an unknown word; there is no usage line.
const char* const QUIT =
    "command: /quit\n"
    "I am sorry. For this command no specific help is available!\n";

// Shared by the full name and the abbreviation "e". One letter is enough because no other name in
// the list starts with it; a second command with that initial would make the "e" row ambiguous.
const char* const EVALUATE =
    "command: /evaluate\n"
    "usage: /evaluate [<level>, d<depth>\n"
    "This command evaluates the current position and displays the value and the best\n"
    "move found for the current player. You can specify a <level> or a <depth>\n"
    "value. With a <level> value the specified playing strength will be used for\n"
    "the evaluation. With a <depth> value you can specify a fixed number of half\n"
    "moves, which will be used to search the game tree. But be careful with\n"
    "the <depth> value, because a too big value can lead to a very large response\n"
    "time. If no value is specified to this command, the current level (see /level)\n"
    "will be used for evaluation.\n";

// Leading slashes are dropped before the word is looked up, so "/" and "///" end up as empty as
// "". An empty word is the beginning of every command name, so it has to be handled apart from the
// abbreviations, or it would be refused as ambiguous instead of giving the general help.
INSTANTIATE_TEST_SUITE_P(
    GeneralHelp, HelpText,
    ::testing::Values(HelpCase{"", GENERAL}, HelpCase{"/", GENERAL}, HelpCase{"///", GENERAL},
                      // A slash and a space name the empty command; the rest is ignored.
                      HelpCase{"/ save", GENERAL}));

// A word matches if exactly one name begins with it: "sa" fits only save, while "s" fits save,
// start, stop and status, and "h" fits both help and highlighting. Only the first word is looked
// up, so "save more words" finds save, but "saves" is the beginning of no name. The refusal then
// quotes the whole argument, not just that word. Case counts: QUIT does not find quit.
INSTANTIATE_TEST_SUITE_P(
    Matching, HelpText,
    ::testing::Values(HelpCase{"save", SAVE}, HelpCase{"/save", SAVE}, HelpCase{"sa", SAVE},
                      HelpCase{"//sav", SAVE}, HelpCase{"save more words", SAVE},
                      HelpCase{"quit", QUIT}, HelpCase{"q", QUIT}, HelpCase{"e", EVALUATE},
                      // Unknown and ambiguous words are named as typed, slashes and all.
                      HelpCase{"s", "\"s\" is not a valid command! Try /help\n"},
                      HelpCase{"/xyz", "\"/xyz\" is not a valid command! Try /help\n"},
                      HelpCase{"//h", "\"//h\" is not a valid command! Try /help\n"},
                      HelpCase{"QUIT", "\"QUIT\" is not a valid command! Try /help\n"},
                      HelpCase{"saves game",
                               "\"saves game\" is not a valid command! Try /help\n"}));

// The rows follow the order of the list in GENERAL, each name typed in full and without a slash.
// No name there is the beginning of another, so a full name is never ambiguous. Adjacent literals
// are joined by the compiler, so an output line ends only at a \n: "The change will " and "take\n"
// belong to the same line.
INSTANTIATE_TEST_SUITE_P(
    EveryCommand, HelpText,
    ::testing::Values(
        HelpCase{"load",
                 "command: /load\n"
                 "usage: /load [filename]\n"
                 "This command loads a previously saved game for analyzing, continuing, etc.\n"
                 "If no filename is specified, the default filename: quicksave.klg will\n"
                 "be used.\n"},
        HelpCase{"save", SAVE},
        HelpCase{"redraw",
                 "command: /redraw\n"
                 "usage: /redraw\n"
                 "This command displays the current game situation on the screen.\n"},
        HelpCase{"undo",
                 "command: /undo\n"
                 "usage: /undo\n"
                 "This command goes back 2 half-moves in the current game.\n"},
        HelpCase{"back",
                 "command: /back\n"
                 "usage: /back [n]\n"
                 "This command goes back 'n' half-moves and stops (see /stop) the current\n"
                 "game. If 'n' is not specified it defaults to 1\n"},
        HelpCase{"forward",
                 "command: /forward\n"
                 "usage: /forward [n]\n"
                 "This command goes forward 'n' half-moves and stops (see /stop) the current\n"
                 "game. If 'n' is not specified it defaults to 1\n"},
        HelpCase{"start",
                 "command: /start\n"
                 "usage: /start\n"
                 "This command starts a stopped game. This means that Tessaly will automaticly\n"
                 "do moves, if it is his turn and all inputs are interpreted as player moves,\n"
                 "unless they start with a '/'\n"},
        HelpCase{"stop",
                 "command: /stop\n"
                 "usage: /stop\n"
                 "This command stops a started game. This means that Tessaly will do no moves,\n"
                 "if it is his turn and all inputs are interpreted as commands.\n"},
        HelpCase{"cont",
                 "command: /cont\n"
                 "usage: /cont\n"
                 "This command goes forward to the last position of the game and starts\n"
                 "it (see /start).\n"},
        HelpCase{"new",
                 "command: /new\n"
                 "usage: /new\n"
                 "This command creates a new game with the current game parameters and starts\n"
                 "it. The current game is lost, unless saved before.\n"},
        HelpCase{"boardsize",
                 "command: /boardsize\n"
                 "usage: /boardsize x y\n"
                 "This command changes the size of the board to a width of x and a height of y.\n"
                 "A new game with the new boardsize will be automaticly created and started.\n"
                 "The current game is lost, unless saved before.\n"},
        HelpCase{"lifestones",
                 "command: /lifestones\n"
                 "usage: /lifestones [n]\n"
                 "This command sets the number of (red) kolvar stones to 'n'. The change will "
                 "take\n"
                 "effect in the next started game. If 'n' is not specified the current number "
                 "of\n"
                 "kolvar stones will be displayed.\n"},
        HelpCase{"level",
                 "command: /level\n"
                 "usage: /level [n]\n"
                 "This command sets the playing strength of tessaly to 'n'. The change will "
                 "take\n"
                 "effect immediately. If 'n' is not specified the current level will be\n"
                 "displayed.\n"},
        HelpCase{"players",
                 "command: /players\n"
                 "usage: /players [0, 1, 2]\n"
                 "This command sets the number of human players to 'n'. The change will take\n"
                 "effect immediately. If there is no value specified the current number of\n"
                 "players will be displayed.\n"},
        HelpCase{"color",
                 "command: /color\n"
                 "usage: /color [w, b, r]\n"
                 "This command sets your color, when playing against Tessaly. The change will\n"
                 "take effect immediately. If there is no value specified your current playing\n"
                 "color will be displayed. Use 'r' (random) as parameter to let randomly\n"
                 "determine colors, when a new game is started.\n"},
        HelpCase{"randomsetup",
                 "command: /randomsetup\n"
                 "usage: /randomsetup [0, 1]\n"
                 "This command sets or unsets the random setup mode in tessaly. The change will\n"
                 "take effect, when a new game is started. If there is no value specified the\n"
                 "current setting will be displayed.\n"
                 "usage: /randomsetup\n"},
        HelpCase{"import",
                 "command: /import\n"
                 "usage: /import filename\n"
                 "This command imports a game from a log file from the Tavernol into\n"
                 "tessaly. After successful importing, it can be saved, analyzed, replayed\n"
                 "etc.\n"},
        HelpCase{"evaluate", EVALUATE},
        HelpCase{"move",
                 "command: /move\n"
                 "usage: /move <move>\n"
                 "This command does the move <move> in the current position. If you are not in\n"
                 "the last position of the current game (e.g. you went back with /back), the\n"
                 "previously made move in this position will be overwritten, and all "
                 "subsequent\n"
                 "moves will be lost.\n"},
        HelpCase{"analyze",
                 "command: /analyze\n"
                 "usage: /analyze [level]\n"
                 "This command evaluates every position of the game, from the first stack move\n"
                 "to the last one recorded, at the playing strength <level> (the current level\n"
                 "if none is given; see /level), and prints the values, seen from WHITE. Then it\n"
                 "names the half-moves of each side that lost most. The game is not changed.\n"},
        HelpCase{"status",
                 "command: /status\n"
                 "usage: /status [0,1]\n"
                 "This command enables or disables a line with some status information, which\n"
                 "will be printed after each computer move.\n"},
        HelpCase{"help",
                 "command: /help\n"
                 "usage: /help [<command>]\n"
                 "This command prints out a help text for <command>. If <command> is not\n"
                 "specified some common help and a command list will be displayed.\n"},
        HelpCase{"quit", QUIT},
        HelpCase{"gui",
                 "command: /gui\n"
                 "usage: /gui [0,1]\n"
                 "This command enables or disables the connection to an external GUI, which\n"
                 "have to be started before trying this command.\n"},
        HelpCase{"highlighting",
                 "command: /highlighting\n"
                 "usage: /highlighting [0,1]\n"
                 "This command enables or disables the highlighting of the previous\n"
                 "and next move, when an external GUI is used.\n"},
        HelpCase{"about",
                 "command: /about\n"
                 "usage: /about\n"
                 "This command displays some information about Tessaly.\n"}));
}  // namespace
