#!/usr/bin/env python3
"""Runs one end-to-end case against the real program.

A case is a directory. Its files:
  input       the typed lines, fed on standard input (empty when missing)
  args        command-line arguments, one a line (none when missing)
  stdout      the expected standard output, exactly
  stdout_has  lines that must appear in standard output, in this order
  stdout_like regular expressions that whole lines of standard output must
              match, in this order (for games whose moves are the engine's)
  stderr      the expected standard error (empty when missing)
  status      the expected exit status (0 when missing)
  strip_ansi  when present, escape sequences are removed from the output
              before it is compared
  twice       when present, the case is run twice and both runs must give
              the same output (for games drawn from a fixed seed)
  env         variables set for the program, NAME=VALUE one a line; the
              program runs without NO_COLOR, TERM and XDG_CONFIG_HOME unless
              set here; {home} in a value stands for the home directory
  home        a directory copied as the program's home directory (HOME); an
              empty one when missing
  files_after a directory of files that the working directory must hold,
              each with exactly this content, when the program has ended
Every other file (tessaly.cfg, for instance) is copied into the fresh
working directory in which the program runs. In the expected files, \\033
and \\e stand for the escape character.

usage: run_case.py <program> <case directory>
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

HARNESS_FILES = {"input", "args", "stdout", "stdout_has", "stdout_like", "stderr", "status", "strip_ansi", "twice",
                 "env", "files_after", "home"}
ANSI = re.compile(r"\x1b\[[0-9;]*[A-Za-z]")


def read(case, name, default=None):
    path = os.path.join(case, name)
    if not os.path.exists(path):
        return default
    with open(path, "rb") as f:
        return f.read().decode("latin-1")


def expected_text(text):
    return text.replace("\\033", "\x1b").replace("\\e", "\x1b")


def environment(case, home):
    # The output must not depend on the terminal settings or the
    # configuration files of whoever runs the tests.
    env = {k: v for k, v in os.environ.items() if k not in ("NO_COLOR", "TERM", "XDG_CONFIG_HOME")}
    env["HOME"] = home
    for line in read(case, "env", "").splitlines():
        if "=" in line:
            name, value = line.split("=", 1)
            env[name] = value.replace("{home}", home)
    return env


def files_differing(case, work):
    """Names of the files_after files that the working directory lacks or
    holds with other content."""
    wanted = os.path.join(case, "files_after")
    if not os.path.isdir(wanted):
        return []
    bad = []
    for name in sorted(os.listdir(wanted)):
        expected = read(wanted, name)
        actual = read(work, name)
        if actual != expected_text(expected):
            bad.append(name)
            if actual is None:
                print("file %s was not written" % name)
            else:
                show_difference("file %s" % name, expected_text(expected), actual)
    return bad


def run(program, case):
    with tempfile.TemporaryDirectory(prefix="tessaly-e2e-") as tmp:
        work, home = os.path.join(tmp, "work"), os.path.join(tmp, "home")
        os.mkdir(work)
        if os.path.isdir(os.path.join(case, "home")):
            shutil.copytree(os.path.join(case, "home"), home)
        else:
            os.mkdir(home)
        for name in os.listdir(case):
            if name not in HARNESS_FILES:
                shutil.copy(os.path.join(case, name), work)
        args = [a for a in read(case, "args", "").split("\n") if a]
        # The program is invoked under its plain name, so messages that name
        # it do not depend on where it was built.
        proc = subprocess.run(["tessaly"] + args, executable=os.path.abspath(program), cwd=work,
                              input=read(case, "input", "").encode("latin-1"), env=environment(case, home),
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
        bad_files = files_differing(case, work)
    return proc.stdout.decode("latin-1"), proc.stderr.decode("latin-1"), proc.returncode, bad_files


def show_difference(what, expected, actual):
    exp, act = expected.splitlines(True), actual.splitlines(True)
    for i in range(max(len(exp), len(act))):
        e = exp[i] if i < len(exp) else "<nothing>"
        a = act[i] if i < len(act) else "<nothing>"
        if e != a:
            print("%s differs at line %d:\n  expected: %r\n  actual:   %r" % (what, i + 1, e, a))
            return
    print("%s differs" % what)


def main():
    program, case = sys.argv[1], sys.argv[2]
    out, err, status, bad_files = run(program, case)
    failed = bool(bad_files)
    if os.path.exists(os.path.join(case, "twice")):
        if run(program, case)[:3] != (out, err, status):
            print("a second run with the same seed gave other output")
            failed = True
    if os.path.exists(os.path.join(case, "strip_ansi")):
        out, err = ANSI.sub("", out), ANSI.sub("", err)

    expected_out = read(case, "stdout")
    if expected_out is not None and expected_text(expected_out) != out:
        show_difference("standard output", expected_text(expected_out), out)
        failed = True
    wanted = read(case, "stdout_has")
    if wanted is not None:
        lines, at = out.splitlines(), 0
        for line in expected_text(wanted).splitlines():
            while at < len(lines) and lines[at] != line:
                at += 1
            if at == len(lines):
                print("standard output lacks, in this order: %r" % line)
                failed = True
                break
            at += 1
    patterns = read(case, "stdout_like")
    if patterns is not None:
        lines, at = out.splitlines(), 0
        for pattern in expected_text(patterns).splitlines():
            while at < len(lines) and not re.fullmatch(pattern, lines[at]):
                at += 1
            if at == len(lines):
                print("standard output has no line, in this order, like: %r" % pattern)
                failed = True
                break
            at += 1
    expected_err = expected_text(read(case, "stderr", ""))
    if expected_err != err:
        show_difference("standard error", expected_err, err)
        failed = True
    expected_status = int(read(case, "status", "0").strip())
    if expected_status != status:
        print("exit status %d, expected %d" % (status, expected_status))
        failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
