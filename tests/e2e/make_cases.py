#!/usr/bin/env python3
"""Writes the end-to-end cases whose transcripts hold boards: whole games
played by two humans, typed errors of every kind, first boards. The expected
output comes from the model in kolvar.py, which follows the rules and the
console texts; it is never taken from a run of the program.

usage: make_cases.py   (rewrites the generated directories under cases/)
"""
import copy
import os
import shutil

from kolvar import (BANNER, CONFIG_MISSING, FILE_OPEN_FAILED, STEPS, Game, prompt)

HERE = os.path.dirname(os.path.abspath(__file__))
TWO_HUMANS = "NUM_HUMAN_PLAYERS 2\n"
SEE_YOU = "See you :-)\n"


class Transcript:
    """Builds the typed input and the expected output of one run."""

    def __init__(self, game, colors=False, running=True, before=BANNER):
        self.game, self.colors, self.running = game, colors, running
        self.move_nr = self.max_move_nr = 0
        self.input, self.output = [], [before, "Using normal setup\n", "\n", game.board(colors)]

    def type(self, line, said=""):
        """A line that changes nothing: a refused move or a command."""
        self.output.append(prompt(self.move_nr, self.max_move_nr, self.running))
        self.input.append(line + "\n")
        self.output.append(said)

    def play(self, line, action):
        """A line that the program carries out as the model's action."""
        self.output.append(prompt(self.move_nr, self.max_move_nr, self.running))
        self.input.append(line + "\n")
        action()
        self.move_nr += 1
        self.max_move_nr = self.move_nr
        self.output += ["\n", self.game.board(self.colors)]
        if self.game.is_end():
            self.running = False
            self.output.append(self.game.score_line())

    def place(self, square, typed=None):
        s = self.game.parse(square)
        self.play(typed or square, lambda: self.game.place(s))

    def move(self, source, target, typed=None):
        g = self.game
        self.play(typed or "%s-%s" % (g.square(source), g.square(target)),
                  lambda: g.move(source, target))

    def pass_move(self, typed=""):
        def do():
            self.output.append("No move, PASSING\n")
            self.game.pass_move()
        self.play(typed, do)

    def end_of_input(self):
        self.output += [prompt(self.move_nr, self.max_move_nr, self.running), SEE_YOU]

    def write(self, name, files, strip_ansi=False):
        case = os.path.join(HERE, "cases", name)
        shutil.rmtree(case, ignore_errors=True)
        os.makedirs(case)
        files = dict(files, input="".join(self.input), stdout="".join(self.output))
        if strip_ansi:
            files["strip_ansi"] = ""
        for file_name, text in files.items():
            with open(os.path.join(case, file_name), "w") as f:
                f.write(text)


def in_range(game, s):
    return 0 <= s[0] < game.x and 0 <= s[1] < game.y


def step(s, d, n):
    return (s[0] + n * STEPS[d][0], s[1] + n * STEPS[d][1])


def find_faults(game):
    """Typed moves that break one rule each in the current position: the
    message each gets, keyed by the rule."""
    g, me = game, game.active
    found = {}
    sq = g.square
    for s in g.spaces():
        h = g.height[s]
        for d in range(6):
            for n in (1, 2, 3):
                t = step(s, d, n)
                if not in_range(g, t):
                    continue
                text = "%s-%s" % (sq(s), sq(t))
                if g.owner[s] == 3:
                    found.setdefault("empty source", (text, "Error: Move source is an empty space !\n"))
                elif g.owner[s] != me:
                    found.setdefault("not owned", (text, "Error: Move source is not owned by active player !\n"))
                elif not g.free(s):
                    found.setdefault("not free", (text, "Error: Move source is not free !\n"))
                elif n != h:
                    found.setdefault("distance", (text, "Error: Move distance is %i, but must be %i !\n" % (n, h)))
                elif not g.on_board(*t):
                    found.setdefault("target out of bounds", (text, "Error: Move target is out of bounds !\n"))
                elif not g.occupied(t):
                    found.setdefault("target empty", (text, "Error: Move target is an empty space !\n"))
    return found


# Typed stack moves that are refused whatever the position, on the 11 x 5
# board, while the side to move has a move.
MOVE_TEXT_FAULTS = [
    ("A3-", "Error: Incomplete Input!\n"),
    ("z3-c3", "Error: Column letter ('Z') of source tower is not valid! (Range: A-K)\n"),
    ("A6-C3", "Error: Row number ('6') of source tower is not valid! (Range: 1-5)\n"),
    ("A0-C3", "Error: Row number ('0') of source tower is not valid! (Range: 1-5)\n"),
    ("A3-z3", "Error: Column letter ('Z') of target space is not valid! (Range: A-K)\n"),
    ("A3-C6", "Error: Row number ('6') of target space is not valid! (Range: 1-5)\n"),
    ("A3-C4", "Error: Target space 'C4' can not be reached by source tower 'A3'!\n"),
    ("a3-a3", "Error: Target space 'A3' can not be reached by source tower 'A3'!\n"),
    ("pass", "Error: Column letter ('P') of source tower is not valid! (Range: A-K)\n"),
    ("", "Error: Incomplete Input!\n"),
    ("A5-C5", "Error: Move source is out of bounds !\n"),
]
SETUP_TEXT_FAULTS = [
    ("A5", "Error: Move source is out of bounds !\n"),
    ("K1", "Error: Move source is out of bounds !\n"),
    ("z3", "Error: Column letter ('Z') of source tower is not valid! (Range: A-K)\n"),
    ("a6", "Error: Row number ('6') of source tower is not valid! (Range: 1-5)\n"),
    ("", "Error: Incomplete Input!\n"),
    ("c", "Error: Incomplete Input!\n"),
    ("pass", "Error: Column letter ('P') of source tower is not valid! (Range: A-K)\n"),
]
MOVE_SPELLINGS = ["%s-%s", "%s %s", "%s%s", "%s - - %s", "%s-%s xyz"]


def full_game(seed):
    """A whole game of two humans on the default board, with every kind of
    refused input along the way. The stack moves are drawn from the legal
    ones with a small fixed generator."""
    g = Game()
    transcript = Transcript(g)
    # Setup: life stones in the middle, then the board in scan order, A3 and
    # K3 for White (placements 5, 7, ... are White's).
    life = [g.parse(s) for s in ("F3", "D4", "H2")]
    rest = [s for s in g.spaces() if s not in life]
    for s in (g.parse("A3"), g.parse("K3")):
        rest.remove(s)
    rest.insert(0, g.parse("A3"))
    rest.insert(2, g.parse("K3"))
    for text, said in SETUP_TEXT_FAULTS[:3]:
        transcript.type(text, said)
    for i, s in enumerate(life + rest):
        typed = g.square(s).lower() if i % 3 == 0 else g.square(s)
        if i == 4:
            typed += " and more"
        transcript.place(g.square(s), typed)
        if i == 0:
            transcript.type("f3", "Error: Move source is already occupied!\n")
            for text, said in SETUP_TEXT_FAULTS[3:]:
                transcript.type(text, said)
        if i == 30:
            transcript.type("/quit", "A game is running! Stop it before exiting tessaly!\n")
            transcript.type("/frob", "unknown command! (Try /help for help)\n")

    # Movement, until neither side can move.
    for text, said in MOVE_TEXT_FAULTS:
        transcript.type(text, said)
    covered, state, count, passes = set(), seed, 0, 0
    while not g.is_end():
        moves = g.moves()
        if not moves:
            transcript.type("A3-C3", "No more moves, press <return> or type \"pass\" to pass.\n")
            transcript.pass_move(["", "PaSs", "p", "passing"][passes % 4])
            passes += 1
            continue
        for rule, (text, said) in sorted(find_faults(g).items()):
            if rule not in covered:
                covered.add(rule)
                transcript.type(text, said)
        state = (state * 1103515245 + 12345) % 2147483648
        s, t = moves[(state >> 8) % len(moves)]
        spelling = MOVE_SPELLINGS[count % len(MOVE_SPELLINGS)]
        typed = spelling % (g.square(s), g.square(t))
        transcript.move(s, t, typed.lower() if count % 2 else typed)
        count += 1
    transcript.type("A3-C3", "unknown command! (Try /help for help)\n")
    transcript.type("")
    transcript.type("quit", SEE_YOU)
    return transcript, covered, passes


def tiny_game():
    """The shortest game with a pass on a board of 3 x 2 spaces and one
    life stone, in colour."""
    g = Game(3, 2, 1)
    transcript = Transcript(g, colors=True)
    for square in ("A2", "B2", "C2", "A1", "B1", "C1"):
        transcript.place(square)
    transcript.move(g.parse("C2"), g.parse("C1"))
    transcript.move(g.parse("A1"), g.parse("B1"), "a1 b1")
    transcript.type("C1-B1", "No more moves, press <return> or type \"pass\" to pass.\n")
    transcript.pass_move()
    transcript.type("/quit", "A game is running! Stop it before exiting tessaly!\n")
    transcript.move(g.parse("B2"), g.parse("B1"))
    transcript.type("quit", SEE_YOU)
    return transcript


def main():
    rules = {"empty source", "not owned", "not free", "distance", "target out of bounds",
             "target empty"}
    for seed in range(1, 200):
        transcript, covered, passes = full_game(seed)
        if covered == rules and passes >= 2:
            break
    else:
        raise SystemExit("no seed gives a game with every fault and two passes")
    transcript.write("full_game_default_board", {"tessaly.cfg": TWO_HUMANS}, strip_ansi=True)

    tiny_game().write("tiny_board_game_with_pass", {
        "tessaly.cfg": TWO_HUMANS + "BOARD_X_DIM 3\nBOARD_Y_DIM 2\nNUM_LIFE_STONES 1\n"})

    # The first start: no configuration file, the board in colour, then the
    # end of the input, which ends the run like the quit command.
    first = Transcript(Game(), colors=True,
                    before=FILE_OPEN_FAILED % "tessaly.cfg" + CONFIG_MISSING + BANNER)
    first.end_of_input()
    first.write("first_board_without_config", {})

    # The largest board, given in hexadecimal and octal, with a placement.
    large = Transcript(Game(15, 9, 3))
    large.place("E9", "e9")
    large.type("P1", "Error: Column letter ('P') of source tower is not valid! (Range: A-O)\n")
    large.type("A0", "Error: Row number ('0') of source tower is not valid! (Range: 1-9)\n")
    large.type("A9", "Error: Move source is out of bounds !\n")
    large.end_of_input()
    large.write("largest_board", {"tessaly.cfg": TWO_HUMANS + "BOARD_X_DIM 0xF\nBOARD_Y_DIM 011\n"},
                strip_ansi=True)

    # A game that starts stopped: every line is a command, a move too.
    stopped = Transcript(Game(), running=False)
    stopped.type("A3-C3", "unknown command! (Try /help for help)\n")
    stopped.type("")
    stopped.type("/ quit")
    stopped.type("/s", "unknown command! (Try /help for help)\n")
    stopped.type("/QUIT", "unknown command! (Try /help for help)\n")
    stopped.type("//q", SEE_YOU)
    stopped.input.append("A3\n")  # never read
    stopped.write("stopped_game_commands", {"tessaly.cfg": TWO_HUMANS + "GAME_RUN_FLAG 0\n"},
                  strip_ansi=True)

    # Over-long lines: the first 198 characters are a line, the rest is the
    # next one; a line of exactly 198 characters takes its line feed along.
    longest = "x" * 198
    cut = Transcript(Game(), running=False)
    cut.type(longest, "unknown command! (Try /help for help)\n")
    cut.type(longest, "unknown command! (Try /help for help)\n")
    cut.type("/quit", SEE_YOU)
    cut.input = [longest + "\n", longest + "/quit\n"]
    cut.write("long_input_lines", {"tessaly.cfg": TWO_HUMANS + "GAME_RUN_FLAG 0\n"},
              strip_ansi=True)

    # The end of the input in the middle of a running game.
    eof = Transcript(Game())
    eof.place("F3")
    eof.place("C5")
    eof.input[-1] = "C5"  # a last line without line feed is still a line
    eof.end_of_input()
    eof.write("end_of_input", {"tessaly.cfg": TWO_HUMANS}, strip_ansi=True)

    # The file named by the option is read instead of the default one, which
    # here would stop the program.
    chosen = Transcript(Game(), running=False)
    chosen.type("/quit", SEE_YOU)
    chosen.write("config_file_from_option", {
        "args": "-config=my.cfg\n", "my.cfg": TWO_HUMANS + "GAME_RUN_FLAG 0\n",
        "tessaly.cfg": "BOARD_X_DIM 99\n"}, strip_ansi=True)

    # A named file that is missing only warns.
    missing = Transcript(Game(), before=FILE_OPEN_FAILED % "none.cfg" + CONFIG_MISSING + BANNER)
    missing.end_of_input()
    missing.write("config_file_from_option_missing", {
        "args": "-config=none.cfg\n", "tessaly.cfg": "BOARD_X_DIM 99\n"}, strip_ansi=True)


if __name__ == "__main__":
    main()
