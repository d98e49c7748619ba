#!/usr/bin/env python3
"""Saves games under a file-size limit of 1024 bytes ("ulimit -f 1"), with
SIGXFSZ at its default action, which would end the program at the first
write past the limit. The program must survive, report the failed saves,
leave the old file exactly as it was and leave no other file behind.

usage: file_size_limit.py <program>
"""
import os
import resource
import subprocess
import sys
import tempfile

LIMIT = 1024
# The computer plays both sides of a fixed game on the largest board; its
# record is well over the limit.
CONFIG = ("NUM_HUMAN_PLAYERS 0\nBOARD_X_DIM 15\nBOARD_Y_DIM 9\nCOMPUTER_LEVEL 1000\n"
          "RANDOM_SEED 7\n")
OLD_GAME = (b"# White : -\n# Black : -\n# Date  : -\n#\n# phase 1:\nF3  E3\nG3 BREAK\n# Setup:\n"
            b"#   . . . . . . . . . \n#  . . . . . . . . . . \n# . . . . * * * . . . . \n"
            b"#  . . . . . . . . . . \n#   . . . . . . . . . \n# \nBREAK\n")


def limit_file_size():
    resource.setrlimit(resource.RLIMIT_FSIZE, (LIMIT, LIMIT))


def run(program, work, typed, limited):
    # restore_signals (the default) gives the program SIGXFSZ at its default
    # action, which Python itself ignores.
    proc = subprocess.run([program], cwd=work, input=typed.encode(), capture_output=True,
                          timeout=120, preexec_fn=limit_file_size if limited else None)
    return proc.returncode, proc.stdout.decode("latin-1"), proc.stderr.decode("latin-1")


def main():
    program = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, "tessaly.cfg"), "w") as cfg:
            cfg.write(CONFIG)
        status, out, err = run(program, work, "/save big\n/quit\n", limited=False)
        size = os.path.getsize(os.path.join(work, "big.klg"))
        if status != 0 or size <= LIMIT:
            print("the game to save: status %i, %i bytes\n%s" % (status, size, err))
            return 1
        os.remove(os.path.join(work, "big.klg"))
        with open(os.path.join(work, "victim.klg"), "wb") as f:
            f.write(OLD_GAME)

        status, out, err = run(program, work, "/save victim\n/save fresh\n/quit\n", limited=True)
        failures = []
        if status != 0:
            failures.append("exit status %i (%s)" % (status, err))
        for name in ("victim", "fresh"):
            report = ('Saving current game in file: "%s.klg"!\n'
                      'Error! Savegame file "%s.klg" could not be written!\n'
                      'Saving game failed!\n' % (name, name))
            if report not in out:
                failures.append("the failed save of %s.klg was not reported" % name)
        with open(os.path.join(work, "victim.klg"), "rb") as f:
            if f.read() != OLD_GAME:
                failures.append("victim.klg changed")
        left = sorted(os.listdir(work))
        if left != ["tessaly.cfg", "victim.klg"]:
            failures.append("files left: %s" % left)
        for failure in failures:
            print(failure)
        return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
