#!/usr/bin/env python3
"""Plays the example session of docs/protocol.md against the real program
and fails when a reply differs from the one the document shows.

usage: example_session.py TESSALY PROTOCOL_MD
"""
import os
import subprocess
import sys
import tempfile


def session(document):
    """The commands and the replies of the document's example session."""
    text = document.split("## An example session", 1)[1]
    block = text.split("```\n", 2)[1]
    commands, replies = [], []
    for chunk in block.strip("\n").split("\n\n"):
        lines = [line for line in chunk.split("\n") if not line.startswith("#")]
        commands.append(lines[0])
        replies.append("\n".join(lines[1:]))
    return commands, replies


def main():
    program, document = sys.argv[1], sys.argv[2]
    with open(document, encoding="utf-8") as f:
        commands, expected = session(f.read())
    with tempfile.TemporaryDirectory() as here:
        open(os.path.join(here, "tessaly.cfg"), "w").close()
        child = subprocess.Popen([program, "--protocol"], cwd=here, stdin=subprocess.PIPE,
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        got = []
        # One command at a time, each reply read before the next is sent.
        for command in commands:
            child.stdin.write(command + "\n")
            child.stdin.flush()
            lines = []
            for _ in range(10000):
                line = child.stdout.readline()
                if line in ("", "\n"):
                    break
                lines.append(line.rstrip("\n"))
            got.append("\n".join(lines))
        child.stdin.close()
        status = child.wait(timeout=60)
    faults = [f"{c!r}: expected {e!r}, got {g!r}"
              for c, e, g in zip(commands, expected, got) if e != g]
    if status != 0:
        faults.append(f"exit status {status}")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
