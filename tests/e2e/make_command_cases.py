#!/usr/bin/env python3
"""Writes the end-to-end cases of the commands: stepping through the game,
undo, start and stop, new games and board sizes, the move command, saving,
loading and import, evaluation in the positions where its answer follows
from the rules, the settings and the computer taking over a running game.
The expected output comes from the model in kolvar.py and the console texts
of the commands; it is never taken from a run of the program.

usage: make_command_cases.py   (rewrites the directories it names)
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.environ.get("TESSALY_E2E", HERE))

from kolvar import BANNER, EMPTY, LIFE, WHITE, BLACK, Game, prompt  # noqa: E402
from make_cases import Transcript, SEE_YOU, TWO_HUMANS  # noqa: E402

UNKNOWN = "unknown command! (Try /help for help)\n"
STOPPED = "GAME_RUN_FLAG 0\n"
FILE_OPEN_FAILED = "FileOpen: error: opening file (%s) with AccessMode (rb) failed !\n"


def usage(name, text):
    return "Error in Command!\nusage: /%s %s\n" % (name, text)


class CommandTranscript(Transcript):
    """A transcript that also knows what the commands do to the game."""

    def __init__(self, game, **kw):
        Transcript.__init__(self, game, **kw)
        self.history = [self.snapshot()]

    def snapshot(self):
        g = self.game
        return (dict(g.height), dict(g.owner), dict(g.life), g.active, g.setup_count)

    def restore(self, n):
        g = self.game
        h, o, l, g.active, g.setup_count = self.history[n]
        g.height, g.owner, g.life = dict(h), dict(o), dict(l)
        self.move_nr = n

    def play(self, line, action):
        del self.history[self.move_nr + 1:]
        Transcript.play(self, line, action)
        self.history.append(self.snapshot())

    def shown(self):
        return "\n" + self.game.board()

    def go_to(self, line, n, running=None, said=""):
        """A command that shows position n of the history."""
        self.output.append(prompt(self.move_nr, self.max_move_nr, self.running))
        self.input.append(line + "\n")
        self.restore(n)
        if running is not None:
            self.running = running
        self.output += [said, self.shown()]

    def computer(self, report, action):
        """A computer turn: no prompt, the report, the board, the end check."""
        action()
        del self.history[self.move_nr + 1:]
        self.move_nr += 1
        self.max_move_nr = self.move_nr
        self.history.append(self.snapshot())
        self.output += [report, "\n", self.game.board()]
        if self.game.is_end():
            self.running = False
            self.output.append(self.game.score_line())


def placements(g):
    """Life stones in the middle, then the rest of the board in scan order."""
    life = [g.parse(s) for s in ("F3", "D4", "H2")]
    return life + [s for s in g.spaces() if s not in life]


def history_case():
    """Back, forward, start, stop and cont; a move made after going back
    drops the half-moves after it."""
    g = Game()
    s = CommandTranscript(g)
    for square in ("F3", "D4", "H2", "A3", "K3"):
        s.place(square)
    s.go_to("/back", 4, running=False)
    s.go_to("/back 0x10", 0)
    s.go_to("/forward 2", 2)
    s.go_to("/forward 1000", 5)
    s.type("/b 2", UNKNOWN)
    s.go_to("/ba 2", 3)
    s.go_to("/back 0", 3)
    s.go_to("/back -1", 4)
    s.go_to("f -010", 0)
    s.go_to("/cont", 5, running=True)
    s.type("/cont", "game is already running!\n")
    s.go_to("/back 3", 2, running=False)
    s.type("/stop", "game is already stopped!\n")
    s.type("/star")
    s.running = True
    s.type("/start", "game is already started!")
    s.type("/stop")
    s.running = False
    s.type("/start")
    s.running = True
    s.place("C5")  # drops the half-moves 3 to 5
    s.type("/sto")
    s.running = False
    s.go_to("/forward", 3)
    s.type("/quit", SEE_YOU)
    s.write("command_history_navigation", {"tessaly.cfg": TWO_HUMANS}, strip_ansi=True)


def undo_case():
    """Undo on the default board, which has 49 spaces: across the end of the
    setup phase it keeps the same side to move."""
    g = Game()
    s = CommandTranscript(g)
    order = placements(g)
    s.place(g.square(order[0]))
    s.type("/undo", "There is nothing to undo!\n")
    for square in order[1:]:
        s.place(g.square(square))
    for _ in range(2):
        source, target = g.moves()[0]
        s.move(source, target)
    assert s.move_nr == 51
    s.go_to("/undo", 49)  # the first stack move is White's again
    s.go_to("/u", 46)  # White placed the last stone and moved first
    s.go_to("//und", 44)
    s.place(g.square([p for p in g.spaces() if g.owner[p] == EMPTY][0]))
    for square in [p for p in g.spaces() if g.owner[p] == EMPTY]:
        s.place(g.square(square))
    source, target = g.moves()[0]
    s.move(source, target)
    assert s.move_nr == 50
    s.go_to("/undo now", 47)  # a word after the command is ignored
    s.type("/UNDO", UNKNOWN)
    s.type("/stop")
    s.running = False
    s.go_to("undo", 45)
    s.type("quit", SEE_YOU)
    s.write("command_undo", {"tessaly.cfg": TWO_HUMANS}, strip_ansi=True)


def new_game_case():
    """New and boardsize are refused while a game runs, check their
    arguments, and start a fresh game with the settings of the moment."""
    g = Game()
    s = CommandTranscript(g)
    s.place("F3")
    s.type("/new", "A game is running! Stop it before creating a new one!\n")
    s.type("/boardsize 3 2",
           "A game is running! Stop it before changing boardsize and creating a new one!\n")
    s.type("/stop")
    s.running = False
    ranges = "x_size: 1-15\ny_size: 1-9\n"
    s.type("/boardsize 16 5", usage("boardsize", "x_size y_size") + ranges)
    s.type("/boardsize 5 0", usage("boardsize", "x_size y_size") + ranges)
    s.type("/boardsize 5", usage("boardsize", "x_size y_size"))
    s.type("/boardsize 5,5", usage("boardsize", "x_size y_size"))
    s.type("/boardsize", usage("boardsize", "x_size y_size"))
    s.type("/lifestones 2", "Number of Kolvar-stones set to 2\n"
           "The new value will be used, when a new game is started.\n")
    # The size is read in any base; the game runs at once.
    small = Game(3, 2, 2)
    s.game = small
    s.history = [s.snapshot()]
    s.go_to("/bo 0x3 02", 0, running=True,
            said="Board dimensions changed to (3x2).\nA new game was created.\n")
    s.max_move_nr = 0
    for square in ("A2", "B2", "C2"):  # two life stones, then White's stone
        s.place(square)
    s.type("/stop")
    s.running = False
    s.type("/lifestones 0", "Number of Kolvar-stones set to 1\n"
           "The new value will be used, when a new game is started.\n")
    s.game = Game(3, 2, 1)
    s.history = [s.snapshot()]
    s.go_to("n", 0, running=True)
    s.max_move_nr = 0
    s.place("A2")
    s.place("B2")  # already Black's own stone
    s.type("/stop")
    s.running = False
    s.type("/quit", SEE_YOU)
    s.write("command_new_and_boardsize", {"tessaly.cfg": TWO_HUMANS}, strip_ansi=True)


def move_case():
    """The move command works in a stopped game, and a move made after going
    back drops what followed."""
    g = Game()
    s = CommandTranscript(g, running=False)
    s.place("F3", "move F3")
    s.type("m f3", "Error: Move source is already occupied!\nError in Move! Move was not executed!\n")
    s.type("/move", "Error: Incomplete Input!\nError in Move! Move was not executed!\n")
    s.type("/move z1", "Error: Column letter ('Z') of source tower is not valid! (Range: A-K)\n"
           "Error in Move! Move was not executed!\n")
    s.place("D4", "/mo d4 and more")
    s.go_to("/back 2", 0)
    s.place("H2", "move h2")  # drops F3 and D4
    s.go_to("forward", 1)
    s.type("/start")
    s.running = True
    s.place("A3", "/m A3")  # the move command in a running game
    s.place("K3")
    s.type("/stop")
    s.running = False
    s.type("quit", SEE_YOU)
    s.write("command_move", {"tessaly.cfg": TWO_HUMANS + STOPPED}, strip_ansi=True)


def end_of_game_case():
    """On a board of one space the game ends with its only placement: no move
    can follow, the game can neither be started nor continued there, and the
    evaluation only reports the result."""
    g = Game(1, 1, 1)
    s = CommandTranscript(g)
    s.place("A1")
    ended = "The game has already ended in this position!\n" + g.score_line()
    refused = "Error: The game has ended in this position! Move was not executed!\n"
    s.type("/move", refused)
    s.type("/move pass", refused)
    s.type("move A1", refused)
    s.type("/start", "game cannot be started in an end position!\n")
    s.type("/cont", "game is finished and cannot be continued!\n")
    s.type("/evaluate", ended)
    s.type("/evaluate d25", "Maximum depth is 20!\n" + ended)
    s.type("/e D 3", ended)
    s.type("/evaluate x", usage("evaluate", "[d<depth> | <level>]"))
    s.type("/evaluate dx", usage("evaluate", "[d<depth> | <level>]"))
    s.go_to("/back", 0)
    s.type("/evaluate", "Evaluation during setup is not availible!\n")
    s.type("/cont", "game is finished and cannot be continued!\n")
    s.type("/start")
    s.running = True
    s.type("/evaluate d-4", "Evaluation during setup is not availible!\n")
    s.place("a1")
    s.type("quit", SEE_YOU)
    s.write("command_end_of_game", {"tessaly.cfg": TWO_HUMANS + "BOARD_X_DIM 1\nBOARD_Y_DIM 1\n"
                                    "NUM_LIFE_STONES 1\n"}, strip_ansi=True)


def save_load_case():
    """Saving in either state, loading only in a stopped game; a loaded game
    is shown at its last position with its score, and stays stopped."""
    s = CommandTranscript(Game())
    for square in ("F3", "D4", "H2"):
        s.place(square)
    three = Game()
    for square in ("F3", "D4", "H2"):
        three.place(three.parse(square))
    s.type("/save", 'Saving current game in file: "quicksave.klg"!\nSaving game was successful.\n')
    s.type("/load", "A game is running! Stop it before loading a game!\n")
    s.place("A3")
    four = Game()
    for square in ("F3", "D4", "H2", "A3"):
        four.place(four.parse(square))
    s.type("/save my game", 'Saving current game in file: "my.klg"!\nSaving game was successful.\n')
    s.type("/stop")
    s.running = False
    s.type("/new", "\n" + Game().board())
    s.move_nr = s.max_move_nr = 0
    s.running = True
    s.type("/stop")
    s.running = False

    def load(line, name, game, n):
        s.type(line, 'Loading game from file: "%s"!\nloading game was successful.\n' % name +
               game.board() + game.score_line())
        s.move_nr = s.max_move_nr = n

    load("/load", "quicksave.klg", three, 3)
    load("/lo quicksave.klg", "quicksave.klg", three, 3)
    load("/load my", "my.klg", four, 4)
    s.type("/load nothing", 'Loading game from file: "nothing.klg"!\n' +
           FILE_OPEN_FAILED % "nothing.klg" +
           'Error! Savegame file "nothing.klg" could not be opened for reading!\n'
           "Loading game failed!\n")
    s.type("/s", UNKNOWN)
    s.type("/quit", SEE_YOU)
    s.write("command_save_and_load", {"tessaly.cfg": TWO_HUMANS}, strip_ansi=True)


def import_case():
    """A server log read on the standard board; a failed import gives the
    board of the moment back."""
    g = Game(9, 5, 3)
    s = CommandTranscript(g)
    s.type("/import game.log", "A game is running! Stop it before importing a game!\n")
    s.type("/stop")
    s.running = False
    s.type("/import", usage("import", "<tvn-kolvar-logfile>"))
    s.type("/i missing log", FILE_OPEN_FAILED % "missing log" +
           'Error: Import file "missing log" could not be opened!\n'
           'Importing game from file "missing log" failed!\n')
    s.go_to("/new", 0, running=True)  # still the board of 9 columns
    s.type("/stop")
    s.running = False
    # The log: a start picture with one white stone beside a life stone, and
    # the move that ends the game.
    std = Game()
    for p in std.spaces():
        std.height[p], std.owner[p], std.life[p] = 0, EMPTY, 0
    std.setup_count, std.active = 0, WHITE
    f3, g3 = std.parse("F3"), std.parse("G3")
    std.height[f3], std.owner[f3] = 1, WHITE
    std.height[g3], std.owner[g3], std.life[g3] = 1, LIFE, 1
    start = std.board()
    rows = []
    for y in range(5):
        rows.append(" ".join({WHITE: "1", BLACK: "2", LIFE: "3", EMPTY: "0"}[std.owner[(x, y)]]
                             for x in range(11) if std.on_board(x, y)))
    std.move(f3, g3)
    assert std.is_end()
    s.output.append(prompt(s.move_nr, s.max_move_nr, s.running))
    s.input.append("/import my game.log\n")
    s.output += [std.board(), std.score_line(), "\n", "Game was successfully imported.\n"]
    s.move_nr = s.max_move_nr = 1
    s.output.append(prompt(1, 1, False))
    s.input.append("/back\n")
    s.output += ["\n", start]
    s.move_nr = 0
    s.type("/cont", "game is finished and cannot be continued!\n")
    s.type("/quit", SEE_YOU)
    log = "# a game on the server\n" + "\n".join(rows) + "\n3F-3G\nafter the end\n"
    s.write("command_import", {"tessaly.cfg": TWO_HUMANS + "BOARD_X_DIM 9\n", "my game.log": log},
            strip_ansi=True)


def settings_case():
    """Every settings command: its report, a change, a clamp and a bad
    argument, in full and abbreviated."""
    s = CommandTranscript(Game(), running=False)
    lines = [
        ("/lifestones", "Number of Kolvar Stones is 3\n"),
        ("/li 0x5", "Number of Kolvar-stones set to 5\n"
         "The new value will be used, when a new game is started.\n"),
        ("/lifestones -3", "Number of Kolvar-stones set to 1\n"
         "The new value will be used, when a new game is started.\n"),
        ("/lifestones many", usage("lifestones", "number") + "number >= 1\n"),
        ("/li", "Number of Kolvar Stones is 1\n"),
        ("/level", "Current Level is 5000.\n"),
        ("/le -5", "The KI-playing level have been changed to 0.\n"),
        ("/level 012", "The KI-playing level have been changed to 10.\n"),
        ("/level x", usage("level", "level") + "level >= 0\n"),
        ("/level", "Current Level is 10.\n"),
        ("/players", "Number of human players is 2.\n"),
        ("/color", "You are playing both colors,\n"),
        ("/p 7", "The number of human players have been changed to 2.\n"),
        ("/players two", usage("players", "[0,1,2]")),
        ("/players 0", "The number of human players have been changed to 0.\n"),
        ("/color", "The Computer is playing both colors.\n"),
        ("/players -1", "The number of human players have been changed to 0.\n"),
        ("/players 1", "The number of human players have been changed to 1.\n"),
        ("/color", "You are playing the WHITE stones\n"),
        ("/color black", "Your playing color was set to BLACK.\n"),
        ("/col", "You are playing the BLACK stones\n"),
        ("/color x", usage("color", "[w,b,r]  (white, black or random)")),
        ("/color R", "Your playing color will be determined randomly in the next game.\n"),
        ("/col", "You are playing the BLACK stones\n"),
        ("/color White", "Your playing color was set to WHITE.\n"),
        ("/players 2", "The number of human players have been changed to 2.\n"),
        ("/randomsetup", "Random setup mode is disabled\n"),
        ("/ra 3", "Random setup mode was switched on for the next games.\n"),
        ("/randomsetup", "Random setup mode is enabled\n"),
        ("/randomsetup on", usage("randomsetup", "[0,1]")),
        ("/randomsetup -2", "Random setup mode was switched off for the next games.\n"),
        ("/status", "Status display is enabled.\n"),
        ("/stat 0", "Status display DISABLED\n"),
        ("/status", "Status display is disabled.\n"),
        ("/status 5", "Status display ENABLED\n"),
        ("/status x", usage("status", "[0,1]")),
        ("/highlighting", "Move highlighting in GUI is enabled.\n"),
        ("/hi 0", "Move highlighting in GUI DISABLED\n"),
        ("/highlighting", "Move highlighting in GUI is disabled.\n"),
        ("/highlighting 0x7", "Move highlighting in GUI ENABLED\n"),
        ("/highlighting x", usage("highlighting", "[0,1]")),
        ("/gui", "GUI usage is disabled.\n"),
        ("/g 0", "GUI usage is already disabled!\n"),
        ("/gui -1", "GUI usage is already disabled!\n"),
        ("/gui off", usage("gui", "[0,1]")),
        ("/an", "There is nothing to analyze: the game has not left its setup yet.\n"),
        ("/a", UNKNOWN),
        ("/ab", "\nTessaly v1.1 (2003-10-31):\n"
         "Written by Veskar (veskar@tessaly.example)\n"
         "The Windows version was enabled by cygwin.\n"
         "This program allows you to play Kolvar against your computer.\n"
         "Kolvar is a fascinating 2-player board game from Dasko.\n"
         "\nIf you have questions, suggestions, feature requests etc.\n"
         "feel free to send me a mail.\n"
         "\nHave fun with Tessaly :-)\n"
         "\n    Veskar\n\n"),
        ("/h", UNKNOWN),
        ("/l", UNKNOWN),
        ("/r", UNKNOWN),
        ("/c", UNKNOWN),
    ]
    for line, said in lines:
        s.type(line, said)
    # Nothing of it touched the game: the board is still the one shown.
    s.go_to("/re", 0)
    s.type("/q", SEE_YOU)
    s.write("command_settings", {"tessaly.cfg": TWO_HUMANS + STOPPED}, strip_ansi=True)


def gui_case():
    """The gui command with no display listening: the link stays off."""
    s = CommandTranscript(Game(), running=False)
    s.type("/gui 1", "trying to enable GUI...\n"
           "Connection to GUI could not be established!\nGUI is disabled!\n")
    s.type("/gui", "GUI usage is disabled.\n")
    s.type("/g 0x10", "trying to enable GUI...\n"
           "Connection to GUI could not be established!\nGUI is disabled!\n")
    s.type("/quit", SEE_YOU)
    # Port 1 of the loopback address has no listener.
    s.write("command_gui_without_display", {
        "tessaly.cfg": TWO_HUMANS + STOPPED + "GUI_PORT 1\n",
        "stderr": "Socket connection to gui failed!\n" * 2}, strip_ansi=True)


def computer_case():
    """Players, color and level change a running game from the next turn:
    the computer takes over a side as soon as it is its turn. On a board of
    three spaces every computer turn has one choice only."""
    g = Game(3, 1, 1)
    s = CommandTranscript(g)
    s.type("/status 0", "Status display DISABLED\n")
    s.place("B1")  # the life stone
    s.place("A1")  # Black's stone
    s.type("/color b", "Your playing color was set to BLACK.\n")
    s.type("/level 800", "The KI-playing level have been changed to 800.\n")
    s.type("/players 1", "The number of human players have been changed to 1.\n")
    s.computer("Tessaly does setup move: (C1)\n", lambda: g.place(g.parse("C1")))
    s.computer("Tessaly does move: (C1-B1)\n", lambda: g.move(g.parse("C1"), g.parse("B1")))
    s.type("/color", "You are playing the BLACK stones\n")
    s.type("/color w", "Your playing color was set to WHITE.\n")
    s.computer("Tessaly does move: (A1-B1)\n", lambda: g.move(g.parse("A1"), g.parse("B1")))
    s.type("/color", "You are playing the WHITE stones\n")
    s.type("quit", SEE_YOU)
    s.write("command_computer_takes_over", {
        "tessaly.cfg": TWO_HUMANS + "BOARD_X_DIM 3\nBOARD_Y_DIM 1\nNUM_LIFE_STONES 1\n"},
        strip_ansi=True)


def main():
    history_case()
    undo_case()
    new_game_case()
    move_case()
    end_of_game_case()
    save_load_case()
    import_case()
    settings_case()
    gui_case()
    computer_case()


if __name__ == "__main__":
    main()
