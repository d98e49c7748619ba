#!/usr/bin/env python3
"""Runs the program with its standard output gone: the reading end of the
pipe is closed and SIGPIPE is ignored, as a parent that ignores it passes
on. Every write fails; the program must end as at the end of its input,
although its input goes on, instead of answering line after line into the
void at full speed. And the answers to -help, --help and --version, written
to a full disk (/dev/full), end with a failure, as GNU programs do.

usage: closed_output.py <program>
"""
import os
import signal
import subprocess
import sys
import tempfile
import time

# Lines offered at most, and the time the program is given to end.
MAX_LINES = 20000
TIME_LIMIT = 20.0


def answers_to_a_full_disk(program):
    """1 and a message on standard error for each answer that cannot be
    written; 0 where there is no /dev/full to try it with."""
    if not os.path.exists("/dev/full"):
        return 0
    failed = 0
    with tempfile.TemporaryDirectory() as work, open("/dev/full", "w") as full:
        for option in ("-help", "--help", "--version"):
            done = subprocess.run([program, option], cwd=work, stdout=full,
                                  stderr=subprocess.PIPE, timeout=TIME_LIMIT)
            errors = done.stderr.decode("latin-1")
            if done.returncode != 1 or "tessaly: write error: " not in errors:
                print("%s to a full disk: exit status %i, standard error %r"
                      % (option, done.returncode, errors))
                failed = 1
    return failed


def main():
    program = os.path.abspath(sys.argv[1])
    if answers_to_a_full_disk(program) != 0:
        return 1
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, "tessaly.cfg"), "w") as cfg:
            cfg.write("NUM_HUMAN_PLAYERS 2\nGAME_RUN_FLAG 0\n")
        read_end, write_end = os.pipe()
        os.close(read_end)
        signal.signal(signal.SIGPIPE, signal.SIG_IGN)
        proc = subprocess.Popen([program], cwd=work, stdin=subprocess.PIPE, stdout=write_end,
                                stderr=subprocess.PIPE, restore_signals=False)
        os.close(write_end)
        # The input never ends by itself: lines are offered until the program
        # has gone, within the bounds.
        offered = 0
        deadline = time.monotonic() + TIME_LIMIT
        try:
            while proc.poll() is None and offered < MAX_LINES and time.monotonic() < deadline:
                proc.stdin.write(b"/redraw\n")
                proc.stdin.flush()
                offered += 1
                time.sleep(0.001)
        except BrokenPipeError:
            pass
        try:
            status = proc.wait(timeout=max(0.1, deadline - time.monotonic()))
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
            print("the program went on after its output was gone (%i lines offered)" % offered)
            return 1
        errors = proc.stderr.read().decode("latin-1")
        if status != 0 or errors:
            print("exit status %i, standard error %r" % (status, errors))
            return 1
        if offered >= MAX_LINES:
            print("the program took all %i lines before it ended" % offered)
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
