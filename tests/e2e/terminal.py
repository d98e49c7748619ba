#!/usr/bin/env python3
"""Plays the program at a terminal: a pseudo-terminal is its standard input,
output and error. Checks line editing (Ctrl-A, the cursor keys, recalling
earlier lines), the history file kept in the home directory across runs,
the cut of long lines, the end of input, and that NO_COLOR takes the colours
out of the board at a terminal.

usage: terminal.py <program>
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
ANSI = re.compile(r"\x1b\[[0-9;?]*[A-Za-z]")
CTRL_A, CTRL_D, LEFT, UP, ENTER = "\x01", "\x04", "\x1b[D", "\x1b[A", "\r"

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

    def __init__(self, home, work, no_color=None):
        """home None runs the program without HOME."""
        env = {k: v for k, v in os.environ.items() if k not in ("NO_COLOR", "HOME")}
        env["TERM"] = "xterm"
        if home is not None:
            env["HOME"] = home
        if no_color is not None:
            env["NO_COLOR"] = no_color
        self.master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
        self.proc = subprocess.Popen(["tessaly"], executable=os.path.abspath(PROGRAM), cwd=work,
                                     env=env, stdin=slave, stdout=slave, stderr=slave,
                                     start_new_session=True)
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
        while termios.tcgetattr(self.master)[3] & termios.ICANON:
            if time.time() > end:
                raise AssertionError("the line editor never waited for a key")
            time.sleep(0.01)
        os.write(self.master, keys.encode("latin-1"))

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
        # A typed line is cut after 198 characters like any other input; the
        # rest is the next line.
        first = "/lifestones 4".ljust(198)
        t.send(first + "/lifestones" + ENTER)
        t.expect("Number of Kolvar-stones set to 4\n".replace("\n", "\r\n"))
        t.expect("Number of Kolvar Stones is 4")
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


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    unittest.main()
