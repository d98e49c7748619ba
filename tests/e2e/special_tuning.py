#!/usr/bin/env python3
"""Runs the self-play modes, which the transcript runner cannot: the match
mode's result line is checked for its form, and the endless tuning mode is
read for a number of lines and then stopped.

usage: special_tuning.py <program>
"""
import os
import re
import subprocess
import sys
import tempfile
import time

BANNER = [
    "Tessaly v1.1 (2003-10-31): a program that plays Kolvar",
    "written by Veskar",
    "Type /help for a list of commands.",
]
# Every game on this board is decided by the rules: White places the life
# stone, Black the last stone; White cannot move and passes, and Black's
# stone jumps onto the life stone. Black wins every game by 2, so the best
# set always takes exactly half the points and is never replaced.
FORCED_BOARD = "BOARD_X_DIM 2\nBOARD_Y_DIM 1\nNUM_LIFE_STONES 1\n"
SMALL_BOARD = "BOARD_X_DIM 5\nBOARD_Y_DIM 3\n"

NUMBER = r"-?[0-9]+"
SCORE = r"[0-9]+\.[05]"
REAL = r"-?[0-9]+\.[0-9]{6}"
MATCH_LINE = re.compile(r"Player 1: Total Score: (%s), MatchScore: (%s)/([0-9]+)$" % (NUMBER, SCORE))
AUTOBATTLE_LINE = re.compile(r"AUTOBATTLE: Player 1: Total Score: %s, MatchScore: (%s)/100$"
                             % (NUMBER, SCORE))
EVOL_LINE = re.compile(r"evol-pars: MP:(%s), MI:(%s), IP:(%s)$" % (REAL, REAL, REAL))
WEIGHT_LINES = ["ABWeights[1].Towers[0][0]= ", "ABWeights[1].Towers[0][1]= ",
                "ABWeights[1].Towers[1][0]= ", "ABWeights[1].Towers[1][1]= ",
                "ABWeights[1].Moves[0][0] = ", "ABWeights[1].Moves[0][1] = ",
                "ABWeights[1].Moves[1][0] = ", "ABWeights[1].Moves[1][1] = ",
                "ABWeights[1].Score[0][0] = ", "ABWeights[1].Score[0][1] = ",
                "ABWeights[1].Score[1][0] = ", "ABWeights[1].Score[1][1] = ",
                "ABWeights[1].MovesToLife[0] = ", "ABWeights[1].MovesToLife[1] = ",
                "ABWeights[1].MovesToEnemy[0] = ", "ABWeights[1].MovesToEnemy[1] = "]
RULE = "-" * 72

failures = []


def fail(what):
    failures.append(what)
    print(what)


def run_to_end(program, config, args):
    with tempfile.TemporaryDirectory(prefix="tessaly-special-") as work:
        with open(os.path.join(work, "tessaly.cfg"), "w") as f:
            f.write(config)
        proc = subprocess.run(["tessaly"] + args, executable=os.path.abspath(program), cwd=work,
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=120)
    return proc.stdout.decode("latin-1"), proc.stderr.decode("latin-1"), proc.returncode


def first_lines(program, config, count, limit=120):
    """The first count lines of a run that does not end by itself; the
    program is stopped once they have been read."""
    with tempfile.TemporaryDirectory(prefix="tessaly-special-") as work:
        with open(os.path.join(work, "tessaly.cfg"), "w") as f:
            f.write(config)
        proc = subprocess.Popen(["tessaly"], executable=os.path.abspath(program), cwd=work,
                                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE)
        lines, deadline = [], time.time() + limit
        try:
            while len(lines) < count and time.time() < deadline:
                line = proc.stdout.readline()
                if not line:
                    break
                lines.append(line.decode("latin-1").rstrip("\n"))
        finally:
            proc.kill()
            proc.wait()
            err = proc.stderr.read().decode("latin-1")
            proc.stdout.close()
            proc.stderr.close()
    if err:
        fail("tuning mode wrote to standard error: %r" % err)
    return lines


def check_match_mode(program):
    config = SMALL_BOARD + "RANDOM_SEED 2003\nSPECIAL 1\n"
    first = run_to_end(program, config, [])
    out, err, status = first
    if status != 0 or err:
        fail("match mode: exit status %d, standard error %r" % (status, err))
    lines = out.splitlines()
    if lines[:3] != BANNER or len(lines) != 4 or not AUTOBATTLE_LINE.match(lines[3]):
        fail("match mode: expected the banner and one result line, got %r" % lines)
    if run_to_end(program, config, []) != first:
        fail("match mode: a second run with the same seed gave other output")
    # Without a seed of its own the option alone chooses the mode as well.
    out, err, status = run_to_end(program, FORCED_BOARD + "RANDOM_SEED 8\n", ["-special=1"])
    if out.splitlines()[3:] != ["AUTOBATTLE: Player 1: Total Score: 0, MatchScore: 50.0/100"]:
        fail("match mode on the forced board: %r" % out)


def check_forced_tuning(program):
    """On the forced board every line is known: the decaying parameters,
    the floor of MP after 460 cycles, the count of every hundredth cycle."""
    cycles = 505
    expected = list(BANNER)
    mp, ip, mi = 1.0, 0.25, 1.0
    for cycle in range(1, cycles + 1):
        mp, ip, mi = mp * 0.995, ip * 0.995, mi * 0.995
        if mp < 0.1:
            mp = 0.1
        expected.append("evol-pars: MP:%f, MI:%f, IP:%f" % (mp, mi, ip))
        if cycle % 100 == 0:
            expected.append("cycle: %d" % cycle)
        expected.append("Player 1: Total Score: 0, MatchScore: 10.0/20")
    got = first_lines(program, FORCED_BOARD + "RANDOM_SEED 77\nSPECIAL 2\n", len(expected))
    for i, (e, g) in enumerate(zip(expected, got)):
        if e != g:
            fail("forced tuning, line %d: expected %r, got %r" % (i + 1, e, g))
            return
    if len(got) < len(expected):
        fail("forced tuning: only %d of %d lines" % (len(got), len(expected)))


def check_tuning_lines(lines):
    """The lines of the tuning mode follow one another in the order of the
    cycle: parameters, match, and on an improvement the match again, the
    comparison, and the new weights."""
    i = len(BANNER)
    previous_mp = 1.0
    while i < len(lines):
        m = EVOL_LINE.match(lines[i])
        if not m or float(m.group(1)) > previous_mp:
            return "line %d: expected the parameters of a cycle, got %r" % (i + 1, lines[i])
        previous_mp = float(m.group(1))
        i += 1
        if i < len(lines) and lines[i].startswith("cycle: "):
            i += 1
        if i == len(lines):
            break
        m = MATCH_LINE.match(lines[i])
        if not m:
            return "line %d: expected a match line, got %r" % (i + 1, lines[i])
        games = int(m.group(3))
        if games % 2 != 0 or not 2 <= games <= 20:
            return "line %d: a match of 10 pairs cannot count %d games" % (i + 1, games)
        i += 1
        if i < len(lines) and lines[i] == lines[i - 1]:
            if games != 20 or float(m.group(2)) >= 10.0:
                return "line %d: a candidate accepted with %r" % (i + 1, lines[i])
            block = lines[i + 1:i + 20]
            i += 20
            if len(block) < 19:
                break
            if not AUTOBATTLE_LINE.match(block[0]) or block[1] != "New best weights":
                return "line %d: expected the comparison and the new weights, got %r" % (
                    i - 18, block[:2])
            for text, prefix in zip(block[2:18], WEIGHT_LINES):
                if not (text.startswith(prefix) and text.endswith(";")
                        and re.fullmatch(REAL, text[len(prefix):-1])):
                    return "weight line %r does not follow %r" % (text, prefix)
            if block[18] != RULE:
                return "expected the closing rule, got %r" % block[18]
        elif games == 20 and float(m.group(2)) < 10.0:
            return "line %d: a candidate with more than half the points was not accepted" % i
    return None


def check_small_tuning(program):
    config = SMALL_BOARD + "RANDOM_SEED 4242\nSPECIAL 2\n"
    count = 160
    first = first_lines(program, config, count)
    second = first_lines(program, config, count)
    if len(first) < count:
        fail("tuning mode: only %d lines" % len(first))
    if first != second:
        fail("tuning mode: a second run with the same seed gave other lines")
    if first[:3] != BANNER:
        fail("tuning mode: no banner, got %r" % first[:3])
    problem = check_tuning_lines(first)
    if problem:
        fail("tuning mode: " + problem)


def main():
    program = sys.argv[1]
    check_match_mode(program)
    check_forced_tuning(program)
    check_small_tuning(program)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
