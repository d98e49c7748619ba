#!/usr/bin/env python3
"""Fails when a folder of the program includes a header of a layer above it,
or when two files include each other (a header or source of one includes the
header of the other, and the other way round).

The layers, from the bottom: base <- rules <- engine <- records, config,
display_link <- protocol <- console. The three middle folders stand side by side and do
not include one another. The display program and the benchmark are users
of their own: the display may use base and rules, the benchmark the engine,
the match runner base, rules and records (it referees and keeps the games).

usage: check_layers.py ROOT      check the tree at ROOT
       check_layers.py --self-test   check that a broken tree is caught
"""
import os
import re
import sys
import tempfile

ALLOWED = {
    "base": {"base"},
    "rules": {"base", "rules"},
    "engine": {"base", "rules", "engine"},
    "records": {"base", "rules", "engine", "records"},
    "config": {"base", "rules", "engine", "config"},
    "display_link": {"base", "rules", "engine", "display_link"},
    "protocol": {"base", "rules", "engine", "records", "config", "protocol"},
    "console": {"base", "rules", "engine", "records", "config", "display_link", "protocol",
                "console"},
    "display": {"base", "rules", "display"},
    "bench": {"base", "rules", "engine", "bench"},
    "match": {"base", "rules", "records", "match"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def faults(root):
    found = []
    # Each file pair (name.h and name.cpp) by its path without the
    # extension, with the pairs its files include.
    uses = {}
    for folder, allowed in sorted(ALLOWED.items()):
        top = os.path.join(root, folder)
        for here, _, files in os.walk(top):
            for name in sorted(files):
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(here, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m or "/" not in m.group(1):
                            continue
                        module = os.path.splitext(os.path.relpath(path, root))[0]
                        used = os.path.splitext(m.group(1))[0]
                        if used != module:
                            uses.setdefault(module, set()).add(used)
                        layer = m.group(1).split("/")[0]
                        if layer in ALLOWED and layer not in allowed:
                            found.append(f"{os.path.relpath(path, root)}:{number}: "
                                         f"{folder} includes {m.group(1)}")
    for module in sorted(uses):
        for used in sorted(uses[module]):
            if module < used and module in uses.get(used, ()):
                found.append(f"{module} and {used} include each other")
    return found


def self_test():
    with tempfile.TemporaryDirectory() as root:
        for folder, text in (("rules", '#include "base/settings.h"\n'),
                             ("engine", '#include "console/board_display.h"\n'),
                             ("records", '#include "config/options.h"\n')):
            os.makedirs(os.path.join(root, folder))
            with open(os.path.join(root, folder, "x.cpp"), "w") as f:
                f.write(text)
        for name, text in (("a.cpp", '#include "console/b.h"\n'),
                           ("b.h", '#include "console/c.h"\n'),
                           ("b.cpp", '#include "console/b.h"\n#include "console/a.h"\n'),
                           # No pair is exempt, not even the interpreter and its help.
                           ("commands.cpp", '#include "console/help.h"\n'),
                           ("help.h", '#include "console/commands.h"\n')):
            os.makedirs(os.path.join(root, "console"), exist_ok=True)
            with open(os.path.join(root, "console", name), "w") as f:
                f.write(text)
        got = faults(root)
        want = ["engine/x.cpp:1: engine includes console/board_display.h",
                "records/x.cpp:1: records includes config/options.h",
                "console/a and console/b include each other",
                "console/commands and console/help include each other"]
        if got != want:
            print("the check missed a broken tree:", got)
            return 1
    return 0


def main():
    if len(sys.argv) == 2 and sys.argv[1] == "--self-test":
        return self_test()
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    found = faults(sys.argv[1])
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
