#!/usr/bin/env python3
"""What the program explains to a player at a terminal, and only there: the
stacks a half-move removed with the stones lost and the score, the line that
says a player has no move before the prompt, and the commands added to the
general help. The same games through a pipe print none of it (see the cases
notes_not_piped and command_moves).

usage: terminal_explains.py <program> [--plain]
With --plain the program reads plain lines at a terminal (no line editor).
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

import terminal
from terminal import ENTER, Terminal, plain

HERE = os.path.dirname(os.path.abspath(__file__))
DOCS = os.path.join(os.path.dirname(os.path.dirname(HERE)), "docs")
EXAMPLES = os.path.join(DOCS, "examples")
TWO_HUMANS_STOPPED = "NUM_HUMAN_PLAYERS 2\nGAME_RUN_FLAG 0\n"
REMOVAL = ("Cut off from the life stones and removed: G4, H4, G3, H3 "
           "(White loses 1 stone, Black loses 3 stones). Stones now: White 3, Black 2.\n")
STOPPED = "Move (0/0), game stopped: "
WEAK_HINT = ("At level 500 the search plays weaker and more randomly; /evaluate 1000 or more "
             "searches at full strength.\n")
NO_MOVE = "WHITE has no move: press Enter (or type pass) to pass.\n"


class TheTerminalExplains(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="tessaly-explains-")
        self.work = self.tmp.name
        for name in ("removal", "end"):
            shutil.copy(os.path.join(EXAMPLES, name + ".klg"), self.work)
        with open(os.path.join(self.work, "tessaly.cfg"), "w") as f:
            f.write(TWO_HUMANS_STOPPED)

    def tearDown(self):
        self.tmp.cleanup()

    def play(self, lines):
        """Types each line after the prompt before it, (line, the prompt it
        leads to); returns what the program printed, without colours, and
        checks that it ends cleanly."""
        t = Terminal(self.work, self.work, no_color="1")
        t.expect("game stopped: ")
        for line, prompt in lines:
            t.send(line + ENTER)
            t.expect(prompt)
        t.send("/stop" + ENTER)
        t.expect("game stopped: ")
        t.send("/quit" + ENTER)
        t.expect("See you :-)")
        self.assertEqual(t.finish(), 0)
        return plain(t.text())

    def test_a_half_move_that_removes_stacks_names_them_and_the_score(self):
        # A typed move and the move command alike.
        for move in ("F3-E3", "/move F3-E3"):
            said = self.play([("load removal", STOPPED), ("cont", "Move (0/0), your move: "),
                              (move, "Move (1/1), your move: ")])
            board_end = "             A   B   C   D   E   F   G   H   I   J   K\n"
            self.assertIn(board_end + REMOVAL + "Move (1/1), your move: ", said, move)
            self.assertEqual(said.count("Cut off"), 1, move)

    def test_the_computers_half_move_that_removes_stacks_is_explained_too(self):
        # White, the computer, has one stack, and each of its moves cuts
        # the black stones off from the life stone.
        with open(os.path.join(self.work, "cut.klg"), "w") as f:
            f.write(":   . . . . . . . . .\n:  . . . . . . . . . .\n: . . . * 1 2 2 . . . .\n"
                    ":  . . . . . . . . . .\n:   . . . . . . . . .\nBREAK\n")
        with open(os.path.join(self.work, "tessaly.cfg"), "w") as f:
            f.write("COMPUTER_COLOR 0\nGAME_RUN_FLAG 0\n")
        said = self.play([("load cut", STOPPED), ("cont", "Move (1/1), game stopped: ")])
        self.assertRegex(said, r"Tessaly does move: \(E3-[DF]3\)\n\nBLACK is moving\n(.*\n){7}"
                               r"Cut off from the life stones and removed: ")

    def test_the_added_commands_answer_at_the_terminal_as_through_a_pipe(self):
        lines = [("load removal", STOPPED), ("moves", STOPPED), ("moves g3", STOPPED),
                 ("analyze 1000", STOPPED)]
        said = self.play(lines)
        piped = subprocess.run([os.path.abspath(terminal.PROGRAM)], cwd=self.work,
                               env=dict(os.environ, NO_COLOR="1"),
                               input="".join(line + "\n" for line, _ in lines).encode(),
                               stdout=subprocess.PIPE, timeout=60).stdout.decode("latin-1")
        for wanted in ("WHITE has 9 moves:\n  G4-H4 G4-G3 G4-F3 F3-G3 F3-E3 F3-G4 C2-D2 C2-C3 C2-D3\n",
                       "The stack on G3 is BLACK's, and WHITE is to move.\n",
                       "Analysis at level 1000 of positions 0 to 0, every value seen from WHITE\n",
                       "Half-moves that lost most, numbered by the position they lead to:\n"
                       "  WHITE: none\n  BLACK: none\n"):
            self.assertIn(wanted, said)
            self.assertIn(wanted, piped)

    def test_the_rules_document_shows_what_the_terminal_prints(self):
        # Its blocks marked '<!-- terminal: removal -->' are this line.
        with open(os.path.join(DOCS, "rules.md"), encoding="utf-8") as f:
            blocks = re.findall(r"<!-- terminal: removal -->\n```text\n(.*?)```\n", f.read(), re.S)
        self.assertEqual(blocks, [REMOVAL])

    def test_a_stack_removed_on_its_landing_is_the_movers_with_both_stacks(self):
        # E3 lands on F3 and leaves it cut off: White's merged stack of two
        # goes, the black stone in it with it.
        with open(os.path.join(self.work, "lone.klg"), "w") as f:
            f.write(":   . . . . . . . . .\n:  . . . . . . . . . .\n: . . . * 1 2 . . . . .\n"
                    ":  . . . . . . . . . .\n:   . . . . . . . . .\nBREAK\n")
        said = self.play([("load lone", STOPPED), ("cont", "Move (0/0), your move: "),
                          ("E3-F3", "Move (1/1), game stopped: ")])
        self.assertIn("Cut off from the life stones and removed: F3 (White loses 2 stones). "
                      "Stones now: White 0, Black 0.\n", said)

    def test_a_half_move_that_removes_nothing_says_nothing(self):
        said = self.play([("load removal", STOPPED), ("cont", "Move (0/0), your move: "),
                          ("G4-H4", "Move (1/1), your move: ")])
        self.assertNotIn("Cut off", said)

    def test_a_player_without_a_move_is_told_before_the_prompt(self):
        said = self.play([("load end", STOPPED), ("cont", "Move (0/0), your move: "),
                          ("H4-G4", "Move (1/1), your move: "),
                          ("D3-E3", "Move (2/2), your move: ")])
        self.assertIn(NO_MOVE + "Move (2/2), your move: ", said)
        self.assertEqual(said.count("has no move"), 1)

    def test_a_player_with_a_move_is_told_nothing(self):
        said = self.play([("load end", STOPPED), ("cont", "Move (0/0), your move: "),
                          ("H4-G4", "Move (1/1), your move: ")])
        self.assertNotIn("has no move", said)

    def test_the_general_help_lists_the_added_commands_after_the_others(self):
        said = self.play([("help", "Move (0/0), game stopped: ")])
        self.assertIn("/help, /quit, /gui, /highlighting, /about, \n\n"
                      "5.) Commands added in this version:\n/moves, \n\n", said)

    def test_a_hint_at_a_weakened_level_says_so(self):
        lines = [("load removal", STOPPED), ("level 500", STOPPED), ("evaluate", STOPPED),
                 ("evaluate 500", STOPPED), ("level 1000", STOPPED), ("evaluate", STOPPED)]
        said = self.play(lines + [("cont", "Move (0/0), your move: ")])
        self.assertEqual(said.count(WEAK_HINT), 1, said)
        self.assertIn(WEAK_HINT + "The value is ", said)
        # Through a pipe the answer is what it always was.
        piped = subprocess.run([os.path.abspath(terminal.PROGRAM)], cwd=self.work,
                               input="".join(line + "\n" for line, _ in lines).encode(),
                               stdout=subprocess.PIPE, timeout=60).stdout.decode("latin-1")
        self.assertEqual(piped.count("The value is "), 3, piped)
        self.assertNotIn("weaker", piped)
        self.assertNotIn("Cut off", piped)


if __name__ == "__main__":
    terminal.PROGRAM = sys.argv.pop(1)
    if len(sys.argv) > 1 and sys.argv[1] == "--plain":
        terminal.PLAIN = True
        sys.argv.pop(1)
    unittest.main()
