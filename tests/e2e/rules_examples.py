#!/usr/bin/env python3
"""Plays the worked examples of docs/rules.md with the real program and
checks that it prints what the document shows.

The document marks each picture that the program prints with a comment
line '<!-- program: NAME -->' before its block: the block must appear, line
for line (trailing blanks aside), in the output of the run NAME below. The
labelled board, marked '<!-- labels -->', must name every space where the
program puts a stone placed on that name. The example positions are the
saved games in docs/examples/, which a player can load too, as the
document tells: a run's line "/load EXAMPLES/name" loads the example.

usage: rules_examples.py <program>
       rules_examples.py --write   (rewrites docs/examples/*.klg from the
                                    positions below, and prints the model's
                                    boards of every run for the document)
"""
import os
import re
import subprocess
import sys
import tempfile
import unittest

from kolvar import BLACK, LIFE, WHITE, Game

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
DOC = os.path.join(ROOT, "docs", "rules.md")
EXAMPLES = os.path.join(ROOT, "docs", "examples")
PROGRAM = None
TWO_HUMANS_STOPPED = "NUM_HUMAN_PLAYERS 2\nGAME_RUN_FLAG 0\n"

# The example positions, White to move: every stack is one stone high and
# reaches a life stone, as after any move of a game.
POSITIONS = {
    "moves": {"B4": BLACK, "C4": WHITE, "D4": BLACK, "E4": LIFE, "F4": WHITE, "G4": BLACK,
              "B3": WHITE, "C3": BLACK, "D3": WHITE, "E3": BLACK, "F3": WHITE, "G3": BLACK},
    "removal": {"G4": WHITE, "H4": BLACK,
                "C3": BLACK, "D3": LIFE, "E3": BLACK, "F3": WHITE, "G3": BLACK, "H3": BLACK,
                "C2": WHITE, "D2": BLACK},
    "end": {"G4": BLACK, "H4": WHITE, "D3": BLACK, "E3": WHITE, "F3": LIFE, "D2": BLACK},
}

# The runs: the configuration, the saved game the run loads (if any) and
# the lines typed. Every run ends with the end of the input.
RUNS = {
    # Two humans place the first five stones: three life stones, then a
    # black and a white one.
    "setup": ("NUM_HUMAN_PLAYERS 2\n", None, ["f3", "B2", "J4", "D3", "H3"]),
    # The example loaded as the document tells, with the settings a new
    # player starts with; then a merge onto an enemy stone, a jump over a
    # stack, a capture of a life stone, in the three spellings of a move.
    "moves": ("", "moves", ["/stop", "/players 2", "/load EXAMPLES/moves", "/cont", "B3-C3",
                            "g3 f3", "C3E3", "B4-C4", "F4-E4"]),
    "removal": (TWO_HUMANS_STOPPED, "removal", ["load EXAMPLES/removal", "cont", "F3-E3"]),
    "end": (TWO_HUMANS_STOPPED, "end", ["load EXAMPLES/end", "cont", "H4-G4", "D3-E3", "pass",
                                        "D2-E3"]),
    # The empty board of 8 columns and 4 rows.
    "small": ("NUM_HUMAN_PLAYERS 2\nBOARD_X_DIM 8\nBOARD_Y_DIM 4\n", None, []),
    # "pass" while the side to move has a move is refused.
    "pass-refused": (TWO_HUMANS_STOPPED, "moves", ["load EXAMPLES/moves", "cont", "pass"]),
}
# The runs that show a refusal.
REFUSING = {"pass-refused"}


def position_game(name):
    g = Game()
    g.setup_count, g.active = 0, WHITE
    for square, owner in POSITIONS[name].items():
        s = g.parse(square)
        g.height[s], g.owner[s], g.life[s] = 1, owner, 1 if owner == LIFE else 0
    return g


def saved_game(name):
    """The saved-game file of a position: its picture is the start."""
    g = position_game(name)
    symbol = {WHITE: "1", BLACK: "2", LIFE: "*"}
    lines = ["# The example position \"%s\" of docs/rules.md, White to move.\n" % name,
             "# Load it with: /load /usr/share/doc/tessaly/examples/%s\n" % name, "# Setup:\n"]
    for y in range(g.y):
        cells = [symbol.get(g.owner[(x, y)], ".") for x in range(g.x) if g.on_board(x, y)]
        lines.append(": " + " " * abs(g.y // 2 - y) + " ".join(cells) + " \n")
    lines += ["# \n", "BREAK\n"]
    return "".join(lines)


def model_boards(name):
    """The boards the model expects a run to print, for writing the document."""
    config, position, typed = RUNS[name]
    settings = dict(line.split() for line in config.splitlines())
    size = int(settings.get("BOARD_X_DIM", 11)), int(settings.get("BOARD_Y_DIM", 5))
    g = position_game(position) if position else Game(*size)
    boards = [g.board()]
    for line in typed:
        if line.startswith("/") or line == "cont" or line.startswith("load "):
            continue
        if line == "pass" or line == "":
            g.pass_move()
        elif g.in_setup():
            g.place(g.parse(line))
        else:
            text = line.replace("-", "").replace(" ", "")
            g.move(g.parse(text[:2]), g.parse(text[2:4]))
        boards.append("%s\n%s%s" % (line, g.board(), g.score_line() if g.is_end() else ""))
    return boards


def run(config, position, typed):
    with tempfile.TemporaryDirectory(prefix="tessaly-rules-") as work:
        with open(os.path.join(work, "tessaly.cfg"), "w") as f:
            f.write(config)
        # The examples where the run finds them, as a player finds them
        # installed.
        examples = os.path.join(work, "examples")
        lines = [line.replace("EXAMPLES", examples) for line in typed]
        if position:
            os.makedirs(examples)
            with open(os.path.join(EXAMPLES, position + ".klg")) as src, \
                    open(os.path.join(examples, position + ".klg"), "w") as dst:
                dst.write(src.read())
        env = {k: v for k, v in os.environ.items() if k not in ("TERM", "XDG_CONFIG_HOME")}
        env.update(NO_COLOR="1", HOME=work)
        proc = subprocess.run(["tessaly"], executable=os.path.abspath(PROGRAM), cwd=work, env=env,
                              input="".join(l + "\n" for l in lines).encode(),
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
    return proc.returncode, proc.stdout.decode("latin-1"), proc.stderr.decode("latin-1")


def marked_blocks(marker):
    """The fenced blocks of the document after each '<!-- marker -->' line,
    as (argument, lines), trailing blanks removed."""
    with open(DOC, encoding="utf-8") as f:
        text = f.read()
    pattern = re.compile(r"<!-- %s:? ?([\w-]*) -->\n```[a-z]*\n(.*?)```\n" % marker, re.S)
    return [(m.group(1), [l.rstrip() for l in m.group(2).splitlines()])
            for m in pattern.finditer(text)]


def contains(output, block):
    """Whether the lines of block follow each other in output; a prompt
    ends a line there, as the typed line ends it at a terminal."""
    output = re.sub(r"Move \(\d+/\d+\), (?:your move|game stopped): ", "\n", output)
    lines = [l.rstrip() for l in output.splitlines()]
    n = len(block)
    return any(lines[i:i + n] == block for i in range(len(lines) - n + 1))


class RulesDocument(unittest.TestCase):
    outputs = {}

    @classmethod
    def setUpClass(cls):
        for name, (config, position, typed) in RUNS.items():
            status, out, err = run(config, position, typed)
            cls.outputs[name] = (status, out, err)

    def test_every_run_plays_without_a_refusal(self):
        for name, (status, out, err) in self.outputs.items():
            self.assertEqual(status, 0, name)
            self.assertEqual(err, "", name)
            if name in REFUSING:
                self.assertEqual(out.count("Error"), 1, name)
            else:
                self.assertNotIn("Error", out, name)
            if RUNS[name][1]:
                self.assertIn("loading game was successful.", out, name)

    def test_the_refused_pass_changes_nothing(self):
        out = self.outputs["pass-refused"][1]
        self.assertTrue(out.rstrip().endswith("Move (0/0), your move: See you :-)"), out)

    def test_the_small_board_is_filled_as_the_document_tells(self):
        # Every space of the 8 x 4 board in turn: 3 life stones, then 14
        # black and 13 white stones; White moves first.
        g = Game(8, 4)
        spaces = [g.square(s) for s in g.spaces()]
        self.assertEqual(len(spaces), 30)
        status, out, _ = run(RUNS["small"][0], None, spaces)
        self.assertEqual(status, 0)
        self.assertNotIn("Error", out)
        last = out.split("is moving")[-1]
        self.assertTrue(out.split("is moving")[-2].endswith("WHITE "))
        self.assertEqual((last.count("%"), last.count("#"), last.count("+")), (3, 14, 13))

    def test_every_picture_is_what_the_program_prints(self):
        blocks = marked_blocks("program")
        self.assertGreaterEqual(len(blocks), 8)
        for name, block in blocks:
            self.assertIn(name, self.outputs, "no run named %r" % name)
            self.assertTrue(contains(self.outputs[name][1], block),
                            "the program's run %r does not print:\n%s" % (name, "\n".join(block)))

    def test_the_labels_name_the_spaces_where_stones_go(self):
        (_, picture), = marked_blocks("labels")
        labels = []  # (name, line of the picture, column where the name ends)
        for i, line in enumerate(picture):
            for m in re.finditer(r"\b([A-K][1-5])\b", line):
                labels.append((m.group(1), i, m.end()))
        self.assertEqual(len(labels), 49)
        # Place a stone on every label in turn; each appears where its label is.
        status, out, _ = run("NUM_HUMAN_PLAYERS 2\n", None, [name for name, _, _ in labels])
        self.assertEqual(status, 0)
        boards = [b.splitlines()[1:6] for b in out.split("is moving")[1:]]
        self.assertEqual(len(boards), 50)
        for (name, row, end), before, after in zip(labels, boards, boards[1:]):
            changed = [(i, j) for i in range(5) for j in range(len(after[i]))
                       if after[i][j] != before[i][j]]
            # The height digit and the symbol of the one cell that changed.
            self.assertEqual({i for i, _ in changed}, {row}, name)
            self.assertEqual(max(j for _, j in changed), end - 1, name)
            self.assertEqual(picture[row][0], after[row][0], name)
        # The setup as the document tells it: three life stones, 23 stones of
        # each colour, and White moves first although White placed the last.
        self.assertTrue(out.split("is moving")[-2].endswith("WHITE "))
        full = "\n".join(boards[-1])
        self.assertEqual((full.count("%"), full.count("+"), full.count("#")), (3, 23, 23))


def write():
    os.makedirs(EXAMPLES, exist_ok=True)
    for name in POSITIONS:
        with open(os.path.join(EXAMPLES, name + ".klg"), "w") as f:
            f.write(saved_game(name))
    for name in RUNS:
        if name in REFUSING:
            continue
        print("=== %s" % name)
        for board in model_boards(name):
            print(board)


if __name__ == "__main__":
    if sys.argv[1:] == ["--write"]:
        write()
    else:
        PROGRAM = sys.argv.pop(1)
        unittest.main()
