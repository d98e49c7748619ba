#!/usr/bin/env python3
"""How tessaly-match scales with the games it plays at once, and what the
runner itself costs beside its engines.

For each J, at the same time: one tessaly-match at --concurrency J (level
LEVEL on both sides, the standard board, setup openings), and J
independent one-engine workers, each playing self-play games at the same
level (tessaly-bench --self-play LEVEL, one game a process) one after the
other until the match ends. Both meet the same load of the machine, which
slows itself as it fills, so the match is compared with what the workers
get meanwhile. The match plays the same pairs at every J (its games do not
depend on the concurrency), but they differ from the workers' game, so the
ratio is taken relative to J = 1:

  scaling(J) = (match games/s / (J * worker games/s)) at J
             / (match games/s / worker games/s) at 1

1.0 is perfect. Runs 2 J busy processes at once. The runner's own
processor time is printed as a share of the engines' (getrusage of the
runner and of its children).

usage: match_scaling.py BUILD_DIR [--level N] [--pairs-per-slot N] [--jobs 1,2,4]
       [--apart] [--affinity] [--mpirun PROGRAM]

--apart and --affinity hold for the MPI runs too: rank 0 hands out the
pairs, J ranks play them, each on a processor of its own with --affinity.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import threading
import time


# Set from --affinity: each slot's engines kept on one processor.
AFFINITY = False


def match_run(build, level, pairs, j, work, prefix=()):
    path = os.path.join(work, f"match-{j}.json")
    tessaly = os.path.join(build, "tessaly")
    args = list(prefix) + [os.path.join(build, "tessaly-match"),
                           "--engine", "name=A", f"cmd={tessaly}", f"level={level}",
                           "--engine", "name=B", f"cmd={tessaly}", f"level={level}",
                           "--openings", "setup:4", "--seed", "100", "--pairs", str(pairs),
                           "--json", path]
    if not prefix:
        args += ["--concurrency", str(j)]
    # Under MPI the playing ranks of the machine take its processors in turn.
    if AFFINITY:
        args.append("--affinity")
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


def measured_together(build, level, pairs, j, work, prefix=()):
    """The match's games/s, its runner share, and a worker's games/s meanwhile."""
    bench = os.path.join(build, "tessaly-bench")
    done = threading.Event()
    rates = []

    def worker():
        start = time.monotonic()
        games, last = 0, start
        while not done.is_set():
            subprocess.run([bench, "--self-play", str(level)], stdout=subprocess.DEVNULL, check=True)
            games, last = games + 1, time.monotonic()
        rates.append(games / (last - start))

    threads = [threading.Thread(target=worker) for _ in range(j)]
    for t in threads:
        t.start()
    try:
        rate, share = match_run(build, level, pairs, j, work, prefix)
    finally:
        # The workers end with the match, also when it failed.
        done.set()
        for t in threads:
            t.join()
    return rate, share, sum(rates) / j


def measured_apart(build, level, pairs, j, work, prefix=()):
    """The match alone at J busy slots, then J workers alone for as long: each
    side meets a machine with J busy processes, not 2 J."""
    start = time.monotonic()
    rate, share = match_run(build, level, pairs, j, work, prefix)
    seconds = time.monotonic() - start
    bench = os.path.join(build, "tessaly-bench")
    rates = []

    def worker():
        begin = time.monotonic()
        games = 0
        while games == 0 or time.monotonic() - begin < seconds:
            subprocess.run([bench, "--self-play", str(level)], stdout=subprocess.DEVNULL, check=True)
            games += 1
        rates.append(games / (time.monotonic() - begin))

    threads = [threading.Thread(target=worker) for _ in range(j)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return rate, share, sum(rates) / j


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--level", type=int, default=8000)
    # Pairs for each slot of the largest J, played at every J.
    ap.add_argument("--pairs-per-slot", type=int, default=4)
    ap.add_argument("--jobs", default="1,2,4")
    ap.add_argument("--mpirun", default="")
    # Apart: the match and the workers one after the other, each with J busy
    # processes; together (the default) doubles the load.
    ap.add_argument("--apart", action="store_true")
    ap.add_argument("--affinity", action="store_true")
    a = ap.parse_args()
    # The match runs in a folder of its own, so the programs are named whole.
    a.build = os.path.abspath(a.build)
    global AFFINITY
    AFFINITY = a.affinity
    jobs = [int(x) for x in a.jobs.split(",")]
    with tempfile.TemporaryDirectory() as work:
        # The same pairs at every J: a match plays the same games whatever
        # its concurrency, so the rates compare the same work.
        pairs = a.pairs_per_slot * max(jobs)
        print(f"level {a.level}, the same {pairs} pairs at every J")
        print("J  match games/s  worker games/s  scaling  runner CPU % of engines")
        base = None
        measure = measured_apart if a.apart else measured_together
        for j in jobs:
            rate, share, ref = measure(a.build, a.level, pairs, j, work)
            base = base or rate / ref
            print(f"{j:<2} {rate:14.3f} {ref:15.3f} {rate / (j * ref) / base:8.3f}  {share}")
        if a.mpirun:
            os.environ.setdefault("OMPI_ALLOW_RUN_AS_ROOT", "1")
            os.environ.setdefault("OMPI_ALLOW_RUN_AS_ROOT_CONFIRM", "1")
            print("MPI: J playing ranks (J + 1 processes), relative to one process at J = 1")
            for j in jobs:
                prefix = (a.mpirun, "--oversubscribe", "--bind-to", "none", "-np", str(j + 1))
                rate, _, ref = measure(a.build, a.level, pairs, j, work, prefix)
                print(f"{j:<2} {rate:14.3f} {ref:15.3f} {rate / (j * ref) / base:8.3f}")


if __name__ == "__main__":
    main()
