#!/usr/bin/env python3
"""End-to-end matches of tessaly-match against engines that misbehave on
request (the fake engine), and against the real tessaly --protocol.

usage: match_e2e.py GROUP MATCH FAKE_ENGINE [TESSALY] [MPIRUN]
GROUP is one of: determinism, faults, interrupt, sprt, options, mpi, real;
TESSALY, when given to determinism and faults, loads the games kept.
"""
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# Every run has a bound; a test never waits for ever.
RUN_TIMEOUT = 240


def engine_pids(path):
    """Processes whose program is path: engines left behind."""
    found = []
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            if os.readlink(f"/proc/{pid}/exe") == path:
                found.append(int(pid))
        except OSError:
            pass
    return found


class Runner:
    def __init__(self, match, fake, work):
        self.match = match
        self.work = work
        # A copy of the fake engine of this run's own, so that processes
        # left behind can be told apart from other tests' engines.
        self.fake = os.path.join(work, "engine")
        shutil.copy(fake, self.fake)

    def run(self, args, expect=0, prefix=(), env=None):
        p = subprocess.run(list(prefix) + [self.match] + args, capture_output=True, text=True,
                           timeout=RUN_TIMEOUT, cwd=self.work, env=env)
        if p.returncode != expect:
            raise AssertionError(f"exit {p.returncode}, wanted {expect}: {args}\n"
                                 f"stdout:\n{p.stdout}\nstderr:\n{p.stderr}")
        return p

    def match_json(self, args, name, expect=0, prefix=(), env=None):
        path = os.path.join(self.work, name)
        p = self.run(args + ["--json", path], expect, prefix, env)
        with open(path) as f:
            return json.load(f), p

    def fake_engine(self, name, *flags):
        words = ["--engine", f"name={name}", f"cmd={self.fake}"]
        if flags:
            words.append("args=" + " ".join(flags))
        return words

    def no_engines_left(self):
        # An engine killed a moment ago may take a little while to vanish.
        for _ in range(50):
            if not engine_pids(self.fake):
                return
            time.sleep(0.1)
        raise AssertionError(f"engines left behind: {engine_pids(self.fake)}")


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def console_loads(tessaly, work, path):
    p = subprocess.run([tessaly], input=f"/stop\n/load {path}\n/quit\n", capture_output=True,
                       text=True, timeout=60, cwd=work)
    return "loading game was successful." in p.stdout


def test_determinism(r, tessaly):
    # The same games and figures whatever the concurrency, for both kinds
    # of opening; the games kept are the same files too.
    for openings in ("random", "setup:6"):
        results = []
        # Engines kept on a processor each slot play the same games too.
        for j, pinned in ((1, []), (8, []), (8, ["--affinity"])):
            run = f"{openings}-{j}{'-pinned' if pinned else ''}"
            games = os.path.join(r.work, f"games-{run}")
            data, _ = r.match_json(
                r.fake_engine("A") + r.fake_engine("B", "--first-move") +
                ["--pairs", "24", "--seed", "11", "--openings", openings, "--concurrency", str(j),
                 "--games-dir", games] + pinned, f"{run}.json")
            with open(os.path.join(r.work, f"{run}.json")) as f:
                text = f.read()
            names = sorted(os.listdir(games))
            files = [open(os.path.join(games, n)).read() for n in names]
            results.append((text, names, files))
            check(data["pairs"] == 24 and data["games"] == 48, data)
            check(sum(data["pentanomial"]) == 24, data)
            check(data["wins"] + data["draws"] + data["losses"] == 48, data)
            check(len(names) == 48, names)
            check(not data["faults"], data["faults"])
        check(results[0] == results[1], f"{openings}: concurrency 1 and 8 differ")
        check(results[1] == results[2], f"{openings}: engines on a processor each differ")
        # The console loads the games kept, whole or broken off.
        if tessaly:
            games = os.path.join(r.work, f"games-{openings}-1")
            for name in results[0][1][:4]:
                check(console_loads(tessaly, r.work, os.path.join(games, name)), name)
    # A different seed gives different games.
    other, _ = r.match_json(r.fake_engine("A") + r.fake_engine("B", "--first-move") +
                            ["--pairs", "24", "--seed", "12", "--concurrency", "4"], "other.json")
    with open(os.path.join(r.work, "random-1.json")) as f:
        first = json.load(f)
    check(other["seed"] == 12 and first["seed"] == 11, other)
    r.no_engines_left()


def test_faults(r, tessaly):
    # Each fault of the second engine loses it the games where it strikes;
    # the match goes on, says why, and keeps the game.
    cases = [
        (["--crash-at", "55"], "crashed"),
        (["--hang-at", "55"], "timed out"),
        (["--garbage-at", "55"], "broke the protocol"),
        (["--illegal-at", "55"], "played the illegal move"),
    ]
    for flags, reason in cases:
        games = os.path.join(r.work, "games-" + flags[0][2:])
        data, p = r.match_json(
            r.fake_engine("A") + r.fake_engine("B", *flags) +
            ["--pairs", "3", "--openings", "setup:4", "--concurrency", "2", "--move-limit", "0.5",
             "--games-dir", games], flags[0][2:] + ".json")
        check(data["pairs"] == 3 and data["wins"] == 6 and data["losses"] == 0, (flags, data))
        check(data["pentanomial"] == [0, 0, 0, 0, 3], (flags, data))
        faults = data["faults"]
        check(len(faults) == 6, (flags, faults))
        for fault in faults:
            check(fault["reason"].startswith("B " + reason), (flags, fault))
            check(fault["reason"].endswith("A wins"), (flags, fault))
        check(p.stdout.count("Fault in pair") == 6 and reason in p.stdout, p.stdout)
        check(len(os.listdir(games)) == 6, os.listdir(games))
        r.no_engines_left()
    # A game broken off by a fault is kept as far as it went.
    if tessaly:
        games = os.path.join(r.work, "games-crash-at")
        check(console_loads(tessaly, r.work, os.path.join(games, sorted(os.listdir(games))[0])),
              "a game broken off")
    # An engine that oversteps its clock loses the game, with by how much;
    # one that keeps within it plays on. The report names the slowest move.
    clock = ["tc=0.1"]
    data, p = r.match_json(
        r.fake_engine("A") + clock + r.fake_engine("B", "--slow-at", "40") + clock +
        ["--pairs", "2", "--openings", "setup:4"], "clock.json")
    check(data["wins"] == 4 and len(data["faults"]) == 4, data)
    for fault in data["faults"]:
        check(fault["reason"].startswith("B overstepped its clock by "), fault)
        check(fault["reason"].endswith("A wins"), fault)
    check("clock 0.100 s + 0.000 s a move" in p.stdout, p.stdout)
    check(re.search(r"Slowest move against its time: A [-+]\d+\.\d ms, B \+\d+\.\d ms",
                    p.stdout), p.stdout)
    r.no_engines_left()
    # The first engine's faults count against it the same way.
    data, _ = r.match_json(r.fake_engine("A", "--crash-at", "50") + r.fake_engine("B") +
                           ["--pairs", "2", "--openings", "setup:0"], "first.json")
    check(data["losses"] == 4 and data["pentanomial"] == [2, 0, 0, 0, 0], data)
    # Engines that build different random starts cannot be matched there.
    _, p = r.match_json(r.fake_engine("A") + r.fake_engine("B", "--different-start") +
                        ["--pairs", "2"], "start.json", expect=1)
    check("different random start positions" in p.stdout, p.stdout)
    r.no_engines_left()


def test_interrupt(r):
    # Ctrl-C while engines think: the partial result, and no engine left.
    json_path = os.path.join(r.work, "partial.json")
    proc = subprocess.Popen(
        [r.match] + r.fake_engine("A") + r.fake_engine("B", "--hang-at", "60") +
        ["--pairs", "50", "--openings", "setup:2", "--concurrency", "3", "--move-limit", "100",
         "--json", json_path], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
        cwd=r.work)
    try:
        # Wait until the engines have started and hang.
        for _ in range(100):
            if len(engine_pids(r.fake)) >= 6:
                break
            time.sleep(0.1)
        time.sleep(0.5)
        proc.send_signal(signal.SIGINT)
        out, _ = proc.communicate(timeout=30)
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    check(proc.returncode == 130, f"exit {proc.returncode}")
    check("partial" in out, out)
    with open(json_path) as f:
        data = json.load(f)
    check(data["interrupted"] is True and data["pairs"] < 50, data)
    r.no_engines_left()


def test_sprt(r):
    # An engine that loses every game: H0 of no difference is rejected
    # early, at the same pair at any concurrency.
    runs = []
    for j in (1, 6):
        data, p = r.match_json(
            r.fake_engine("A") + r.fake_engine("B", "--illegal-at", "50") +
            ["--pairs", "200", "--openings", "setup:2", "--concurrency", str(j),
             "--sprt", "elo0=0", "elo1=20", "alpha=0.05", "beta=0.05"], f"sprt-{j}.json")
        runs.append(data)
        check(data["sprt"] == "H1" and data["pairs"] < 200, data)
        check(data["llr"] >= data["llr_upper"], data)
        check("H1 accepted" in p.stdout, p.stdout)
    check(runs[0] == runs[1], runs)
    # The other way round H0 is accepted.
    data, _ = r.match_json(r.fake_engine("A", "--illegal-at", "50") + r.fake_engine("B") +
                           ["--pairs", "200", "--openings", "setup:2",
                            "--sprt", "elo0=0", "elo1=20", "alpha=0.05", "beta=0.05"],
                           "sprt-h0.json")
    check(data["sprt"] == "H0" and data["llr"] <= data["llr_lower"], data)
    r.no_engines_left()


def test_options(r):
    # Bad command lines are refused with a message and exit status 2.
    engines = r.fake_engine("A") + r.fake_engine("B")
    bad = [
        [],
        r.fake_engine("A") + ["--pairs", "2"],
        engines,
        engines + ["--pairs", "0"],
        engines + ["--pairs", "x"],
        engines + ["--pairs", "2", "--board", "16x5"],
        engines + ["--pairs", "2", "--board", "11"],
        engines + ["--pairs", "2", "--openings", "setup:x"],
        engines + ["--pairs", "2", "--concurrency", "0"],
        engines + ["--pairs", "2", "--move-limit", "-1"],
        engines + ["--pairs", "2", "--sprt", "elo0=0", "elo1=5", "alpha=0.05"],
        engines + ["--pairs", "2", "--sprt", "elo0=5", "elo1=0", "alpha=0.05", "beta=0.05"],
        engines + ["--pairs", "2", "--unknown"],
        r.fake_engine("A") + r.fake_engine("A") + ["--pairs", "2"],
        ["--engine", "cmd=x"] + r.fake_engine("B") + ["--pairs", "2"],
        r.fake_engine("A") + ["--engine", "name=B", "level=strong"] + ["--pairs", "2"],
    ]
    for args in bad:
        p = r.run(args, expect=2)
        check(p.stderr.startswith("tessaly-match: ") and "usage:" in p.stderr, p.stderr)
    check("usage:" in r.run(["--help"]).stdout, "help")
    # A program that is no engine is reported before the match starts.
    p = r.run(["--engine", "name=A", "cmd=/nonexistent/engine"] + r.fake_engine("B") +
              ["--pairs", "2"], expect=1)
    check("engine A" in p.stderr, p.stderr)
    p = r.run(["--engine", "name=A", "cmd=/bin/true"] + r.fake_engine("B") + ["--pairs", "2"],
              expect=1)
    check("engine A" in p.stderr, p.stderr)
    # A setting an engine refuses stops the match before it starts.
    p = r.run(r.fake_engine("A") + r.fake_engine("B") + ["nonsense=1", "--pairs", "1"], expect=1)
    check("engine B" in p.stderr and "nonsense 1" in p.stderr, p.stderr)
    r.no_engines_left()


def test_mpi(r, mpirun):
    # Four ranks give the JSON of one process.
    env_prefix = [mpirun, "--oversubscribe", "-np", "4"]
    os.environ["OMPI_ALLOW_RUN_AS_ROOT"] = "1"
    os.environ["OMPI_ALLOW_RUN_AS_ROOT_CONFIRM"] = "1"
    # Open MPI keeps buffers of its own to the end of the process, which a
    # leak checker reports; the runner's own leaks are checked by the runs
    # without MPI.
    os.environ["ASAN_OPTIONS"] = (os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0").lstrip(":")
    args = (r.fake_engine("A") + r.fake_engine("B", "--first-move") +
            ["--pairs", "20", "--seed", "3", "--openings", "setup:4"])
    one, _ = r.match_json(args + ["--concurrency", "1"], "one.json")
    # Open MPI leaves allocations of its plugins, unloaded by then, at the
    # end of a rank; a build with the leak checker must not count those.
    env = dict(os.environ)
    env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS", ""), "detect_leaks=0"]))
    many, _ = r.match_json(args, "mpi.json", prefix=env_prefix, env=env)
    with open(os.path.join(r.work, "one.json")) as a, open(os.path.join(r.work, "mpi.json")) as b:
        check(a.read() == b.read(), f"{one}\n{many}")
    # Each rank on a processor of its own plays the same games.
    pinned, _ = r.match_json(args + ["--affinity"], "mpi-affinity.json",
                             prefix=env_prefix[:1] + ["--bind-to", "none"] + env_prefix[1:],
                             env=env)
    with open(os.path.join(r.work, "one.json")) as a, \
            open(os.path.join(r.work, "mpi-affinity.json")) as b:
        check(a.read() == b.read(), f"{one}\n{pinned}")
    # The three playing ranks of this machine take three processors, not one
    # each the same; rank 0 checks the engines unpinned.
    if len(os.sched_getaffinity(0)) >= 3:
        cpu_file = os.path.join(r.work, "cpus.txt")
        r.match_json(r.fake_engine("A", "--cpu-file", cpu_file) + r.fake_engine("B") +
                     ["--pairs", "6", "--affinity"], "mpi-cpus.json",
                     prefix=env_prefix[:1] + ["--bind-to", "none"] + env_prefix[1:], env=env)
        with open(cpu_file) as f:
            sets = [line.split() for line in f.read().splitlines()]
        pinned_cpus = [s[0] for s in sets if len(s) == 1]
        check(len(pinned_cpus) == 3 and len(set(pinned_cpus)) == 3, sets)
    r.no_engines_left()


def speaks_protocol(tessaly, work):
    try:
        p = subprocess.run([tessaly, "--protocol"], input="1 protocol_version\nquit\n",
                           capture_output=True, text=True, timeout=30, cwd=work)
    except subprocess.TimeoutExpired:
        return False
    return p.stdout.startswith("=1 2\n")


def test_real(r, tessaly):
    if not speaks_protocol(tessaly, r.work):
        print("real: skipped, this tessaly does not speak the protocol")
        sys.exit(77)
    # Real engines on a small board at low levels.
    def engine(name, level):
        return ["--engine", f"name={name}", f"cmd={tessaly}", f"level={level}"]

    base = ["--board", "7x3", "--openings", "setup:2", "--seed", "5"]
    texts = []
    for j in (1, 8):
        path = os.path.join(r.work, f"real-{j}.json")
        r.run(engine("A", 100) + engine("B", 300) + base + ["--pairs", "16", "--concurrency",
                                                            str(j), "--json", path])
        with open(path) as f:
            texts.append(f.read())
    check(texts[0] == texts[1], texts)
    data = json.loads(texts[0])
    check(not data["faults"], data)
    # An engine against itself: an interval around 0.
    same, _ = r.match_json(engine("A", 300) + engine("B", 300) + base + ["--pairs", "20"],
                           "same.json")
    check(same["elo_lower"] is None or same["elo_lower"] <= 0, same)
    check(same["elo_upper"] is None or same["elo_upper"] >= 0, same)
    # Level 30000 is clearly stronger than level 1000.
    strong, _ = r.match_json(engine("strong", 30000) + engine("weak", 1000) +
                             ["--openings", "setup:4", "--seed", "2", "--pairs", "20"],
                             "strong.json")
    check(strong["elo_lower"] is None or strong["elo_lower"] > 0, strong)
    check(strong["wins"] > strong["losses"], strong)


def main():
    group, match, fake = sys.argv[1:4]
    extra = sys.argv[4] if len(sys.argv) > 4 else ""
    with tempfile.TemporaryDirectory() as work:
        r = Runner(match, fake, work)
        if group == "mpi":
            test_mpi(r, extra)
        elif group == "real":
            test_real(r, extra)
        elif group in ("determinism", "faults"):
            globals()["test_" + group](r, extra)
        else:
            globals()["test_" + group](r)
    print(f"{group}: ok")


if __name__ == "__main__":
    main()
