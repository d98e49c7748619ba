#!/usr/bin/env python3
"""Loads, imports and reads the configuration from a named pipe that no
program writes. Opening one for reading waits for a writer, and reading it
would wait for data: the game must refuse each at once with its message and
go on to the next line.

usage: special_files.py <program>
"""
import os
import subprocess
import sys
import tempfile

# Far more than the game needs for these lines; a game that waits on the
# pipe runs into it.
TIMEOUT = 20

NOT_REGULAR = 'Error: "%s" is not a regular file (a pipe, a socket or a device)!\n'
OPEN_FAILED = 'FileOpen: error: opening file (%s) with AccessMode (rb) failed !\n'


def run(program, work, args, typed):
    try:
        proc = subprocess.run([program] + args, cwd=work, input=typed.encode(),
                              capture_output=True, timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        return None, "", ""
    return proc.returncode, proc.stdout.decode("latin-1"), proc.stderr.decode("latin-1")


def main():
    program = os.path.abspath(sys.argv[1])
    failures = []
    with tempfile.TemporaryDirectory() as work:
        for name in ("pipe.klg", "pipe.log", "pipe.cfg"):
            os.mkfifo(os.path.join(work, name))
        with open(os.path.join(work, "tessaly.cfg"), "w") as cfg:
            cfg.write("NUM_HUMAN_PLAYERS 2\n")

        status, out, err = run(program, work, [], "/stop\n/load pipe\n/import pipe.log\n/quit\n")
        if status is None:
            failures.append("load or import of a pipe did not end within %i s" % TIMEOUT)
        else:
            expected = [
                ('Loading game from file: "pipe.klg"!\n' + OPEN_FAILED % "pipe.klg" +
                 'Error! Savegame file "pipe.klg" could not be opened for reading!\n'
                 'Loading game failed!\n'),
                (OPEN_FAILED % "pipe.log" + 'Error: Import file "pipe.log" could not be opened!\n'
                 'Importing game from file "pipe.log" failed!\n'),
                "See you :-)",
            ]
            for text in expected:
                if text not in out:
                    failures.append("missing from the output: %r" % text)
            for name in ("pipe.klg", "pipe.log"):
                if NOT_REGULAR % name not in err:
                    failures.append("no reason given for %s: %r" % (name, err))
            if status != 0:
                failures.append("exit status %i" % status)

        status, out, err = run(program, work, ["-config=pipe.cfg"], "/quit\n")
        if status is None:
            failures.append("a pipe as the configuration file did not end within %i s" % TIMEOUT)
        else:
            warning = "Warning! Config file could not be opened! Using default configuration!\n"
            if OPEN_FAILED % "pipe.cfg" + warning not in out or NOT_REGULAR % "pipe.cfg" not in err:
                failures.append("the pipe as configuration file was not refused: %r %r" % (out, err))
            if status != 0:
                failures.append("exit status %i after a pipe as configuration file" % status)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
