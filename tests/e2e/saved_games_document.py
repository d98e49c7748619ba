#!/usr/bin/env python3
"""Checks docs/saved-games.md against the real program.

The document marks its examples with a comment line before a fenced block:
'<!-- saved: NAME -->' is a file the program writes (the run NAME below
saves it), '<!-- file: NAME -->' a file written by hand, which the program
loads as NAME.klg and for which '<!-- program: NAME -->' is the board it
prints. Every message of the table of refusals is the answer to one of the
files of REFUSED below.

usage: saved_games_document.py <program>
"""
import os
import re
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
DOC = os.path.join(os.path.dirname(os.path.dirname(HERE)), "docs", "saved-games.md")
PROGRAM = None
TWO_HUMANS_STOPPED = "NUM_HUMAN_PLAYERS 2\nGAME_RUN_FLAG 0\n"

# The runs that write the saved examples: the lines typed, two humans.
SAVES = {"three-placements": ["/players 2", "F3", "B2", "J4", "/save three-placements"]}
SIX_PLACEMENTS = "F3  B2\nJ4  D3\nH3  A3\n"


# A file for each refusal: its content (None: no file, a directory for
# "dir") and the start of the message the document gives for it.
REFUSED = [
    (None, 'Error! Savegame file "name.klg" could not be opened for reading!'),
    ("dir", 'Error: Savegame file "name.klg" is a directory!'),
    ("DIM(11,6)\nBREAK\n", "Error! DIM-Line must have Format: DIM(x,y,l)"),
    ("DIM(16,5,3)\nBREAK\n", "Error! DIM-Line values out of range (x: 1-15, y: 1-9, l: >=1)!"),
    ("DIM(7,3,1)\n: 1 2 1 . 2 1\n2 1 * 2 1 2 .\n", "Error: Random Setup line 2 does not start with a ':'!"),
    ("DIM(7,3,1)\n: 1 2 1 . 2 1\n:2 1 x 2 1 2 .\n", "Error: Reading Setup position (3,2) failed!"),
    (SIX_PLACEMENTS + "Z9\nBREAK\n", "Error in savegame file: (setup move number 7 is no move!"),
    (SIX_PLACEMENTS + "F3 BREAK\n", "Error in savegame file: (setup move number 7 is not correct!"),
    (": 1 2 1 . 2 1 2 1 2\n:2 1 * 2 1 2 . 2 1 2\n: 1 2 . 2 1 1 2 1 2 1 2\n"
     ":2 1 * 2 1 2 . 2 1 2\n: 1 2 1 . 2 1 2 1 2\nPASS\n",
     "Error in savegame file: Illegal PASS move in move 1"),
    ("# White : -\n# phase 1:\n", "Error: Savegame file ends before the game does!"),
    ("#" * 250 + "\nBREAK\n", "FileReadLine: Error: Input line too long (more than 199 chars)"),
]


def marked_blocks(marker):
    with open(DOC, encoding="utf-8") as f:
        text = f.read()
    pattern = re.compile(r"<!-- %s: ([\w-]+) -->\n```[a-z]*\n(.*?)```\n" % marker, re.S)
    return {m.group(1): [l.rstrip() for l in m.group(2).splitlines()]
            for m in pattern.finditer(text)}


def refusal_messages():
    """The messages of the table of refusals, as the document prints them."""
    with open(DOC, encoding="utf-8") as f:
        text = f.read()
    table = text[text.index("| what | message |"):]
    table = table[:table.index("\n\n")]
    return [m.group(1) for m in re.finditer(r"^\|[^|]*\|[^`|]*`([^`]*)`", table, re.M)]


def run(work, typed, config=TWO_HUMANS_STOPPED):
    with open(os.path.join(work, "tessaly.cfg"), "w") as f:
        f.write(config)
    env = {k: v for k, v in os.environ.items() if k not in ("TERM", "XDG_CONFIG_HOME")}
    env.update(NO_COLOR="1", HOME=work)
    proc = subprocess.run(["tessaly"], executable=os.path.abspath(PROGRAM), cwd=work, env=env,
                          input="".join(l + "\n" for l in typed).encode(),
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
    return proc.returncode, proc.stdout.decode("latin-1"), proc.stderr.decode("latin-1")


def contains(output, block):
    output = re.sub(r"Move \(\d+/\d+\), (?:your move|game stopped): ", "\n", output)
    lines = [l.rstrip() for l in output.splitlines()]
    return any(lines[i:i + len(block)] == block for i in range(len(lines) - len(block) + 1))


class SavedGamesDocument(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="tessaly-saved-")
        self.work = self.tmp.name

    def tearDown(self):
        self.tmp.cleanup()

    def test_the_saved_examples_are_what_the_program_writes(self):
        saved = marked_blocks("saved")
        self.assertEqual(set(saved), set(SAVES))
        for name, typed in SAVES.items():
            status, _, err = run(self.work, typed, "")
            self.assertEqual((status, err), (0, ""), name)
            with open(os.path.join(self.work, name + ".klg"), encoding="latin-1") as f:
                written = [l.rstrip() for l in f.read().splitlines()]
            self.assertEqual(written, saved[name], name)
            # And it loads back.
            _, out, _ = run(self.work, ["load " + name])
            self.assertIn("loading game was successful.", out, name)

    def test_the_files_written_by_hand_load_as_shown(self):
        files, boards = marked_blocks("file"), marked_blocks("program")
        self.assertEqual(set(files), set(boards))
        self.assertTrue(files)
        for name, lines in files.items():
            with open(os.path.join(self.work, name + ".klg"), "w") as f:
                f.write("\n".join(lines) + "\n")
            status, out, err = run(self.work, ["load " + name])
            self.assertEqual((status, err), (0, ""), name)
            self.assertIn("loading game was successful.", out, name)
            self.assertTrue(contains(out, boards[name]), "%s:\n%s" % (name, out))

    def test_every_refusal_of_the_table_is_the_answer_to_its_file(self):
        self.assertEqual(refusal_messages(), [message for _, message in REFUSED])
        for content, message in REFUSED:
            with tempfile.TemporaryDirectory(prefix="tessaly-refused-") as work:
                path = os.path.join(work, "name.klg")
                if content == "dir":
                    os.mkdir(path)
                elif content is not None:
                    with open(path, "w") as f:
                        f.write(content)
                # A board of another size first: a failed load keeps it, and
                # the game on it.
                status, out, err = run(work, ["boardsize 9 3", "/stop", "load name", "redraw"])
            self.assertEqual(status, 0, message)
            self.assertIn(message, out + err, message)
            after = out[out.index("Loading game failed!\n"):]
            self.assertIn("\nWHITE is moving\n", after, message)
            self.assertIn("\n         A   B   C   D   E   F   G   H   I\n"
                          "Move (0/0), game stopped: See you :-)", after, message)

if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    unittest.main()
