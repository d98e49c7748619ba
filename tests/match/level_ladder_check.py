#!/usr/bin/env python3
"""The published level ladder against its own data and the real binaries:
the page and the plot are what scripts/level-ladder makes of the saved
matches, each link's counts are the sum of its batches and within the
interval the page claims, and one batch replayed through tessaly-match
gives the saved counts and the interval the script computes.

usage: level_ladder_check.py SOURCE_DIR TESSALY_MATCH TESSALY
"""
import importlib.machinery
import importlib.util
import json
import os
import subprocess
import sys
import tempfile

# The cheapest batch to replay: level 100 against level 0, about a second.
REPLAYED = ("0-100", 102)


def load_script(source):
    path = os.path.join(source, "scripts", "level-ladder")
    loader = importlib.machinery.SourceFileLoader("level_ladder", path)
    spec = importlib.util.spec_from_loader("level_ladder", loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module


def check_published(source, failures):
    with tempfile.TemporaryDirectory() as out:
        subprocess.run([sys.executable, os.path.join(source, "scripts", "level-ladder"),
                        "write", "--out", out], check=True)
        for made, published in (("levels.md", "docs/levels.md"),
                                ("ladder.svg", "docs/levels/ladder.svg")):
            with open(os.path.join(out, made)) as a, open(os.path.join(source, published)) as b:
                if a.read() != b.read():
                    failures.append(f"{published} is not what scripts/level-ladder write makes")


def check_links(ladder, data, failures):
    for link in data["links"]:
        name = f"{link['high']} against {link['low']}"
        total = [sum(b["pentanomial"][i] for b in link["batches"]) for i in range(5)]
        seeds = [b["seed"] for b in link["batches"]]
        if total != link["pentanomial"]:
            failures.append(f"{name}: counts {link['pentanomial']}, batches add up to {total}")
        if sum(link["pentanomial"]) != link["pairs"]:
            failures.append(f"{name}: {link['pairs']} pairs, counts of {sum(link['pentanomial'])}")
        if any(sum(b["pentanomial"]) != b["pairs"] for b in link["batches"]):
            failures.append(f"{name}: a batch whose counts are not its pairs")
        if len(set(seeds)) != len(seeds):
            failures.append(f"{name}: a seed played twice, {seeds}")
        half = ladder.link_half_width(link["pentanomial"])
        if half > 30:
            failures.append(f"{name}: 95% interval ±{half:.1f}, wider than ±30")


def check_replay(ladder, data, match, tessaly, failures):
    key, seed = REPLAYED
    link = next(l for l in data["links"] if f"{l['low']}-{l['high']}" == key)
    batch = next(b for b in link["batches"] if b["seed"] == seed)
    with tempfile.TemporaryDirectory() as out:
        result_path = os.path.join(out, "result.json")
        subprocess.run([match, "--engine", "name=high", f"cmd={tessaly}", f"level={link['high']}",
                        "--engine", "name=low", f"cmd={tessaly}", f"level={link['low']}",
                        "--openings", "setup:4", "--seed", str(seed), "--pairs", str(batch["pairs"]),
                        "--concurrency", "2", "--json", result_path],
                       check=True, stdout=subprocess.DEVNULL, timeout=240)
        with open(result_path) as f:
            result = json.load(f)
    if result["pentanomial"] != batch["pentanomial"]:
        failures.append(f"replayed batch {seed} of {key}: {result['pentanomial']}, saved "
                        f"{batch['pentanomial']}; the engine plays otherwise, replay the ladder")
    bounds = ladder.score_interval(result["pentanomial"])
    reported = (result["elo_lower"], result["elo_upper"])
    if bounds is None or any(abs(a - b) > 0.01 for a, b in zip(bounds, reported)):
        failures.append(f"interval {bounds} where tessaly-match reports {reported}")


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    source, match, tessaly = sys.argv[1:]
    ladder = load_script(source)
    with open(ladder.DATA) as f:
        data = json.load(f)
    failures = []
    check_published(source, failures)
    check_links(ladder, data, failures)
    check_replay(ladder, data, match, tessaly, failures)
    for failure in failures:
        print(failure)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
