#!/usr/bin/env python3
"""Plays the program at a terminal: a pseudo-terminal is its standard input,
output and error. Checks line editing (Ctrl-A, the cursor keys, recalling
earlier lines), the history file kept in the home directory across runs,
the refusal of long lines, the end of input, that NO_COLOR takes the colours
out of the board at a terminal, and Ctrl-C: it drops the line at the
prompt (leaving any search or argument of the editor), stops an
evaluation or the computer's move, and ends a self-play run.

usage: terminal.py <program> [--plain]
With --plain (a program built without a line editor, which reads plain
lines at a terminal too) only the Ctrl-C cases run.
"""
import fcntl
import os
import re
import select
import struct
import subprocess
import sys
import tempfile
import termios
import time
import unittest

PROGRAM = None
# Set for a program without a line editor: the terminal stays in line mode.
PLAIN = False
ANSI = re.compile(r"\x1b\[[0-9;?]*[A-Za-z]")
CTRL_A, CTRL_C, CTRL_D, CTRL_R, ESC = "\x01", "\x03", "\x04", "\x12", "\x1b"
CTRL_Q, CTRL_S = "\x11", "\x13"
LEFT, UP, ENTER = "\x1b[D", "\x1b[A", "\r"

# The default empty board as the player sees it.
EMPTY_BOARD = (
    "WHITE is moving\n"
    "5         0.  0.  0.  0.  0.  0.  0.  0.  0.          \n"
    "4       0.  0.  0.  0.  0.  0.  0.  0.  0.  0.        \n"
    "3     0.  0.  0.  0.  0.  0.  0.  0.  0.  0.  0.      \n"
    "2       0.  0.  0.  0.  0.  0.  0.  0.  0.  0.        \n"
    "1         0.  0.  0.  0.  0.  0.  0.  0.  0.          \n"
    "------------------------------------------------------\n"
    "             A   B   C   D   E   F   G   H   I   J   K\n")


class Terminal:
    """The program on a pseudo-terminal of 80 by 24 characters."""

    def __init__(self, home, work, no_color=None, args=()):
        """home None runs the program without HOME. The pseudo-terminal is
        the program's controlling terminal, so Ctrl-C sends it SIGINT."""
        env = {k: v for k, v in os.environ.items() if k not in ("NO_COLOR", "HOME")}
        env["TERM"] = "xterm"
        if home is not None:
            env["HOME"] = home
        if no_color is not None:
            env["NO_COLOR"] = no_color
        self.master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
        self.proc = subprocess.Popen(["tessaly"] + list(args), executable=os.path.abspath(PROGRAM),
                                     cwd=work, env=env, stdin=slave, stdout=slave, stderr=slave,
                                     start_new_session=True,
                                     preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
        os.close(slave)
        self.raw = b""
        self.seen = 0

    def text(self):
        return self.raw.decode("latin-1")

    def expect(self, wanted, timeout=20):
        """Waits until the output after the last match holds wanted; returns
        the output up to and including it."""
        end = time.time() + timeout
        while True:
            at = self.text().find(wanted, self.seen)
            if at >= 0:
                part = self.text()[self.seen:at + len(wanted)]
                self.seen = at + len(wanted)
                return part
            left = end - time.time()
            if left <= 0:
                raise AssertionError("no %r in %r" % (wanted, self.text()[self.seen:]))
            ready, _, _ = select.select([self.master], [], [], left)
            if ready:
                try:
                    data = os.read(self.master, 4096)
                except OSError:
                    data = b""
                if not data:
                    raise AssertionError("output ended without %r: %r" % (wanted, self.text()[self.seen:]))
                self.raw += data

    def send(self, keys, timeout=20):
        """Types keys once the line editor reads them: it takes the terminal
        out of line mode while it waits for a key, and keys typed before
        that could be thrown away."""
        end = time.time() + timeout
        while not PLAIN and termios.tcgetattr(self.master)[3] & termios.ICANON:
            if time.time() > end:
                raise AssertionError("the line editor never waited for a key")
            time.sleep(0.01)
        os.write(self.master, keys.encode("latin-1"))

    def interrupt(self):
        """Types Ctrl-C whatever the program is doing."""
        os.write(self.master, CTRL_C.encode("latin-1"))

    def finish(self):
        """Waits for the end of the program; returns its exit status."""
        try:
            status = self.proc.wait(timeout=20)
        finally:
            if self.proc.poll() is None:
                self.proc.kill()
            os.close(self.master)
        return status


def plain(text):
    return ANSI.sub("", text).replace("\r\n", "\n")


def screen(text):
    """The lines as the terminal shows them: a carriage return goes back to
    the start of the line, and what follows covers what stood there."""
    shown = []
    for line in ANSI.sub("", text).split("\n"):
        cells, at = [], 0
        for c in line:
            if c == "\r":
                at = 0
                continue
            cells[at:at + 1] = [c]
            at += 1
        shown.append("".join(cells))
    return "\n".join(shown)


class AtTheTerminal(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="tessaly-terminal-")
        self.home = os.path.join(self.tmp.name, "home")
        self.work = os.path.join(self.tmp.name, "work")
        os.mkdir(self.home)
        os.mkdir(self.work)
        with open(os.path.join(self.work, "tessaly.cfg"), "w") as f:
            f.write("NUM_HUMAN_PLAYERS 2\n")

    def tearDown(self):
        self.tmp.cleanup()

    def history_lines(self):
        with open(os.path.join(self.home, ".tessaly_history"), encoding="latin-1") as f:
            return f.read().splitlines()

    def test_edited_lines_are_played_and_kept_for_the_next_run(self):
        t = Terminal(self.home, self.work)
        t.expect("Move (0/0), your move: ")
        # "3", back to the start of the line, "F": the placement F3.
        t.send("3" + CTRL_A + "F" + ENTER)
        board = plain(t.expect("Move (1/1), your move: "))
        self.assertIn("BLACK is moving\n", board)
        self.assertIn("\n3     0.  0.  0.  0.  0.  1%  0.  0.  0.  0.  0.      \n", board)
        # "4", one to the left, "D": the placement D4.
        t.send("4" + LEFT + "D" + ENTER)
        board = plain(t.expect("Move (2/2), your move: "))
        self.assertIn("WHITE is moving\n", board)
        self.assertIn("\n4       0.  0.  1%  0.  0.  0.  0.  0.  0.  0.        \n", board)
        t.send("/stop" + ENTER)
        t.expect("Move (2/2), game stopped: ")
        # The line before, recalled and sent again.
        t.send(UP + ENTER)
        t.expect("game is already stopped!")
        t.expect("Move (2/2), game stopped: ")
        # A typed line longer than 198 characters is refused whole, like any
        # other input; nothing of it runs.
        first = "/lifestones 4".ljust(198)
        t.send(first + "/lifestones" + ENTER)
        t.expect("Error: Input line too long (more than 198 characters)! The line was ignored.")
        t.expect("Move (2/2), game stopped: ")
        t.send("/lifestones" + ENTER)
        t.expect("Number of Kolvar Stones is 3")
        t.send("/quit" + ENTER)
        t.expect("See you :-)")
        self.assertEqual(t.finish(), 0)

        lines = self.history_lines()
        kept = [line for line in lines if line in ("F3", "D4", "/stop", "/quit")]
        self.assertEqual(kept, ["F3", "D4", "/stop", "/quit"], lines)

        # The next run recalls the last line of this one.
        t = Terminal(self.home, self.work)
        t.expect("Move (0/0), your move: ")
        t.send(UP + ENTER)
        t.expect("A game is running! Stop it before exiting tessaly!")
        t.expect("Move (0/0), your move: ")
        # The end of the input ends the run as the quit command does.
        t.send(CTRL_D)
        t.expect("See you :-)")
        self.assertEqual(t.finish(), 0)

    def test_without_a_home_the_game_goes_on_without_a_history(self):
        t = Terminal(None, self.work)
        t.expect("Move (0/0), your move: ")
        t.send("F3" + ENTER)
        t.expect("Move (1/1), your move: ")
        t.send(CTRL_D)
        t.expect("See you :-)")
        self.assertEqual(t.finish(), 0)
        self.assertNotIn("rror", plain(t.text()))
        self.assertNotIn(".tessaly_history", os.listdir(self.work))

    def first_board(self, no_color):
        t = Terminal(self.home, self.work, no_color)
        out = t.expect("Move (0/0), your move: ")
        t.send(CTRL_D)
        t.expect("See you :-)")
        self.assertEqual(t.finish(), 0)
        start = out.index("WHITE is moving")
        return out[start:out.index("Move (0/0)")].replace("\r\n", "\n")

    def test_no_color_prints_the_board_without_escapes(self):
        self.assertEqual(self.first_board("1"), EMPTY_BOARD)

    def test_colours_stay_without_no_color(self):
        for value in (None, ""):
            board = self.first_board(value)
            self.assertTrue(board.startswith("WHITE is moving\x1b[47m\n"), repr(board))
            self.assertEqual(plain(board), EMPTY_BOARD)


class CtrlC(unittest.TestCase):
    """Ctrl-C as interactive programs take it. The searches are given far
    more positions than they can evaluate before the interrupt comes."""

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="tessaly-ctrl-c-")
        self.work = self.tmp.name

    def tearDown(self):
        self.tmp.cleanup()

    def start(self, config, args=()):
        with open(os.path.join(self.work, "tessaly.cfg"), "w") as f:
            f.write(config)
        return Terminal(self.work, self.work, args=args)

    def test_at_the_prompt_it_drops_the_line(self):
        t = self.start("NUM_HUMAN_PLAYERS 2\n")
        t.expect("Move (0/0), your move: ")
        t.send("/qu")
        t.interrupt()
        # The same prompt again, on a line of its own; what was typed is gone.
        t.expect("\r\nMove (0/0), your move: ")
        t.send("F3" + ENTER)
        t.expect("Move (1/1), your move: ")
        t.send(CTRL_D)
        t.expect("See you :-)")
        self.assertEqual(t.finish(), 0)
        self.assertNotIn("/quF3", t.text())

    def test_at_the_prompt_it_also_leaves_a_search_or_an_argument(self):
        # Modes of the editor that last across keys; after Ctrl-C the next
        # line typed is the line that runs, nothing of the mode is left.
        modes = (("an incremental search", CTRL_R + "lev"),
                 ("a numeric argument", ESC + "3"),
                 ("a search by prefix", ESC + "p" + "lev"))
        t = self.start("NUM_HUMAN_PLAYERS 2\nGAME_RUN_FLAG 0\n")
        t.expect("Move (0/0), game stopped: ")
        t.send("/level 400" + ENTER)
        t.expect("The KI-playing level have been changed to 400.")
        for name, keys in modes:
            t.expect("Move (0/0), game stopped: ")
            t.send(keys)
            time.sleep(0.2)
            t.interrupt()
            t.expect("\r\nMove (0/0), game stopped: ")
            t.send("/lifestones" + ENTER)
            said = plain(t.expect("Number of Kolvar Stones is 3"))
            self.assertNotIn("level", said, name)
            self.assertNotIn("//", said, name)
        t.expect("Move (0/0), game stopped: ")
        t.send(CTRL_D)
        t.expect("See you :-)")
        self.assertEqual(t.finish(), 0)

    def test_it_stops_an_evaluation_and_the_game_goes_on(self):
        t = self.start("NUM_HUMAN_PLAYERS 2\nSETUP_MODE 1\nRANDOM_SEED 5\n")
        t.expect("Move (0/0), your move: ")
        t.send("/evaluate 2000000000" + ENTER)
        # The progress line shows that the search runs.
        t.expect("thinking:")
        t.interrupt()
        t.expect("Evaluation stopped during depth ")
        t.expect("Move (0/0), your move: ", timeout=10)
        t.send("/stop" + ENTER)
        t.expect("Move (0/0), game stopped: ")
        t.send("quit" + ENTER)
        t.expect("See you :-)")
        self.assertEqual(t.finish(), 0)

    def test_it_stops_the_computers_move_which_plays_its_last_complete_depth(self):
        # The computer plays White and moves first, from a random full board.
        t = self.start("COMPUTER_COLOR 0\nCOMPUTER_LEVEL 2000000000\nSETUP_MODE 1\n"
                       "RANDOM_SEED 5\n")
        t.expect("Using random setup")
        time.sleep(1.5)
        t.interrupt()
        said = screen(t.expect("Move (1/1), your move: ", timeout=10))
        # The message covers the "^C" that the terminal echoed.
        match = re.search(r"^Stopped during depth (\d+): the best move of depth (\d+) is played\.\n"
                          r"Tessaly does move: \([A-K][1-5]-[A-K][1-5]\)\n\nBLACK is moving\n", said, re.M)
        self.assertTrue(match, said)
        self.assertEqual(int(match.group(1)), int(match.group(2)) + 1)
        self.assertIn("(Depth %s, Positions: " % match.group(2), said)
        t.send(CTRL_D)
        t.expect("See you :-)")
        self.assertEqual(t.finish(), 0)

    def test_while_the_output_is_held_it_loses_nothing_and_stops_the_next_search(self):
        # The computer plays both sides; the terminal holds the output
        # (Ctrl-S) until the program waits in a write, then comes Ctrl-C.
        t = self.start("NUM_HUMAN_PLAYERS 0\nGAME_RUN_FLAG 0\nBOARD_X_DIM 15\nBOARD_Y_DIM 9\n"
                       "SETUP_MODE 1\nCOMPUTER_LEVEL 50000\nRANDOM_SEED 3\n")
        t.expect("Move (0/0), game stopped: ")
        start = t.seen
        t.send("/cont" + ENTER)
        t.expect("Tessaly does move: ")
        os.write(t.master, CTRL_S.encode("latin-1"))
        time.sleep(1)
        t.interrupt()
        time.sleep(0.2)
        os.write(t.master, CTRL_Q.encode("latin-1"))
        t.expect(", game stopped: ", timeout=10)
        said = screen(t.text()[start:t.seen])
        moves = int(re.search(r"Move \((\d+)/\1\), game stopped: $", said).group(1))
        self.assertIn("Stopped during depth ", said)
        self.assertIn(": no move is played, the game is stopped (/cont goes on).\n", said)
        # Every board and move line whole: /cont shows the board, and each
        # move shows its own. The terminal echoes "^C" (and the program its
        # return) where the output stood, which may be inside a line that the
        # held output had only half taken; both are left out for the count.
        written = plain(t.text()[start:t.seen]).replace("^C", "").replace("\r", "")
        board = r"(?:WHITE|BLACK) is moving\n(?:[1-9] .*\n){9}-{78}\n {21}A   B .* O\n"
        self.assertEqual(len(re.findall(board, written)), moves + 1, written)
        self.assertEqual(len(re.findall(r"^Tessaly does move: \(\w+-\w+\)\n", written, re.M)),
                         moves, written)
        t.send(CTRL_D)
        t.expect("See you :-)")
        self.assertEqual(t.finish(), 0)

    def test_it_ends_a_self_play_run_as_before(self):
        # The tuning mode, which never ends by itself.
        t = self.start("", args=("-special=2",))
        t.expect("Tessaly v1.1")
        time.sleep(0.5)
        t.interrupt()
        self.assertEqual(t.finish(), -2)


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    if len(sys.argv) > 1 and sys.argv[1] == "--plain":
        PLAIN = True
        sys.argv[1] = "CtrlC"
    unittest.main()
