#!/usr/bin/env python3
"""How tessaly-match scales with the games it plays at once, and what the
runner itself costs beside its engines.

For each J, two runs at the same time of day:
  - the match: one tessaly-match at --concurrency J, level LEVEL on both
    sides, the standard board, setup openings;
  - the reference: J independent one-engine workers started together, each
    playing as many games as a slot of the match, one after the other
    (tessaly-bench --self-play LEVEL, one game a process), measured
    before and after the match and averaged, as others' load comes and goes.
The machine slows itself under load, so the match's rate is compared with
what J processes that share it get, each relative to its own rate at J = 1:

  scaling(J) = (match games/s at J / match games/s at 1)
             / (J * reference games/s per process at J / reference at 1)

1.0 is perfect; the runner's own processor time is printed as a share of
the engines' (getrusage of the runner and of its children).

usage: match_scaling.py BUILD_DIR [--level N] [--pairs-per-slot N] [--jobs 1,2,4,8]
       [--mpirun PROGRAM]
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import threading
import time


def match_run(build, level, pairs, j, work, prefix=()):
    path = os.path.join(work, f"match-{j}.json")
    tessaly = os.path.join(build, "tessaly")
    args = list(prefix) + [os.path.join(build, "tessaly-match"),
                           "--engine", "name=A", f"cmd={tessaly}", f"level={level}",
                           "--engine", "name=B", f"cmd={tessaly}", f"level={level}",
                           "--openings", "setup:4", "--seed", str(100 + j), "--pairs", str(pairs),
                           "--json", path]
    if not prefix:
        args += ["--concurrency", str(j)]
    start = time.monotonic()
    p = subprocess.run(args, capture_output=True, text=True, cwd=work)
    seconds = time.monotonic() - start
    if p.returncode != 0:
        sys.exit(f"match failed: {p.stdout}\n{p.stderr}")
    share = None
    for line in p.stdout.splitlines():
        # The runner's own clock leaves out the start of an MPI job.
        if line.startswith("Time "):
            seconds = float(line.split()[1])
        if "runner's processor time" in line:
            share = float(line.split("runner's processor time ")[1].split("%")[0])
    with open(path) as f:
        games = json.load(f)["games"]
    return games / seconds, share


def reference_run(build, level, j, games):
    bench = os.path.join(build, "tessaly-bench")
    rates = []

    def worker():
        start = time.monotonic()
        for _ in range(games):
            subprocess.run([bench, "--self-play", str(level)], stdout=subprocess.DEVNULL, check=True)
        rates.append(games / (time.monotonic() - start))

    threads = [threading.Thread(target=worker) for _ in range(j)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    # Games per second of one worker, the mean over the J.
    return sum(rates) / j


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--level", type=int, default=8000)
    ap.add_argument("--pairs-per-slot", type=int, default=4)
    ap.add_argument("--jobs", default="1,2,4,8")
    ap.add_argument("--mpirun", default="")
    a = ap.parse_args()
    jobs = [int(x) for x in a.jobs.split(",")]
    with tempfile.TemporaryDirectory() as work:
        base_match = base_ref = None
        print(f"level {a.level}, {a.pairs_per_slot} pairs per slot")
        print("J  match games/s  reference games/s/process  scaling  runner CPU % of engines")
        games = 2 * a.pairs_per_slot
        for j in jobs:
            before = reference_run(a.build, a.level, j, games)
            rate, share = match_run(a.build, a.level, a.pairs_per_slot * j, j, work)
            ref = (before + reference_run(a.build, a.level, j, games)) / 2
            if base_match is None:
                base_match, base_ref = rate / j, ref
            scaling = (rate / base_match) / (j * ref / base_ref)
            print(f"{j:<2} {rate:14.3f} {ref:26.4f} {scaling:8.3f}  {share}")
        if a.mpirun:
            os.environ.setdefault("OMPI_ALLOW_RUN_AS_ROOT", "1")
            os.environ.setdefault("OMPI_ALLOW_RUN_AS_ROOT_CONFIRM", "1")
            print("MPI: N playing ranks (N + 1 processes)")
            for j in jobs:
                before = reference_run(a.build, a.level, j, games)
                rate, _ = match_run(a.build, a.level, a.pairs_per_slot * j, j, work,
                                    prefix=(a.mpirun, "--oversubscribe", "-np", str(j + 1)))
                ref = (before + reference_run(a.build, a.level, j, games)) / 2
                scaling = (rate / base_match) / (j * ref / base_ref)
                print(f"{j:<2} {rate:14.3f} {ref:26.4f} {scaling:8.3f}")


if __name__ == "__main__":
    main()
