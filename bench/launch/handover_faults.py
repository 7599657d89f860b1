#!/usr/bin/python3
"""Files handed to a running instance that is stopped or killed meanwhile.

Usage: handover_faults.py PROGRAM [--files N] [--starts S] [--seed K]

For each fault (SIGSTOP and SIGKILL of the instance) starts a headless
instance of PROGRAM in a fresh folder, then rounds of S starts at once that
share N files between them, until N files were handed over in all. At a
random moment of each round the instance is stopped (and woken again after
6 or 16 seconds, past the time a start waits to be asked and past the time
it waits for a confirmation) or killed (and a new instance started). The
terminal is a recorder that notes which file ran. A file counts as
  once     it ran exactly once;
  unknown  its start said it may or may not have run, and exited non-zero
           (it ran at most once);
  lost     it did not run and its start did not say so;
  twice    it ran more than once.
A start that exits non-zero without naming a file, or names one and exits
0, counts as a wrong status. Goal: 0 lost, 0 twice, 0 wrong statuses.
"""
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

RECORDER = """#!/bin/sh
printf '%s\\n' "$2" >> "$RECORD"
"""


class Sandbox:
    def __init__(self, program):
        self.program = program
        self.root = tempfile.mkdtemp(prefix="cindral-handover-")
        for folder in ("run", "tmp", "config", "work", "err"):
            os.mkdir(os.path.join(self.root, folder), 0o700)
        self.record = os.path.join(self.root, "record")
        recorder = os.path.join(self.root, "recorder")
        with open(recorder, "w") as out:
            out.write(RECORDER)
        os.chmod(recorder, 0o755)
        self.env = dict(os.environ, XDG_RUNTIME_DIR=self.path("run"), TMPDIR=self.path("tmp"),
                        XDG_CONFIG_HOME=self.path("config"), CINDRAL_TERMINAL=recorder,
                        RECORD=self.record, CINDRAL_DISPLAY="headless")
        self.env.pop("DISPLAY", None)
        self.env.pop("WAYLAND_DISPLAY", None)

    def path(self, name):
        return os.path.join(self.root, name)

    def start(self, args, stderr):
        with open(stderr, "w") as err:
            return subprocess.Popen([self.program] + args, env=self.env, cwd=self.path("work"),
                                    stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                    stderr=err)

    def listens(self):
        import socket
        for name in os.listdir(self.path("run")):
            if name.endswith(".socket"):
                probe = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                try:
                    probe.connect(os.path.join(self.path("run"), name))
                    return True
                except OSError:
                    pass
                finally:
                    probe.close()
        return False

    def instance(self):
        instance = self.start([], self.path("err/instance"))
        deadline = time.time() + 20
        while not self.listens():
            if time.time() > deadline or instance.poll() is not None:
                sys.exit("no instance came up: " + open(self.path("err/instance")).read())
            time.sleep(0.02)
        # Answered only by an instance that has settled.
        probe = self.start([], self.path("err/probe"))
        if probe.wait(30) != 0:
            sys.exit("a start without files was not taken")
        return instance

    def records(self):
        try:
            with open(self.record) as lines:
                return [line.rstrip("\n") for line in lines]
        except FileNotFoundError:
            return []


def run_fault(program, fault, files, starts, rng):
    sandbox = Sandbox(program)
    tally = {"once": 0, "unknown": 0, "lost": 0, "twice": 0, "wrong status": 0}
    per_round = max(starts, min(files, 100))
    done = 0
    round_number = 0
    instance = sandbox.instance()
    started = time.time()
    while done < files:
        count = min(per_round, files - done)
        names = ["%s-%d-%d.sh" % (fault, round_number, i) for i in range(count)]
        for name in names:
            path = sandbox.path("work/" + name)
            with open(path, "w") as out:
                out.write("true\n")
            os.chmod(path, 0o755)
        groups = [names[i::starts] for i in range(starts) if names[i::starts]]
        if instance.poll() is not None:
            instance = sandbox.instance()
        processes = []
        for index, group in enumerate(groups):
            stderr = sandbox.path("err/%d-%d" % (round_number, index))
            processes.append((sandbox.start(group, stderr), group, stderr))
        time.sleep(rng.uniform(0, 0.3))
        if fault == "stop":
            instance.send_signal(signal.SIGSTOP)
            time.sleep(6 if round_number % 2 == 0 else 16)
            instance.send_signal(signal.SIGCONT)
        else:
            instance.kill()
            instance.wait()
        unknown = set()
        for process, group, stderr in processes:
            status = process.wait(120)
            named = set()
            for line in open(stderr):
                if "may or may not have run" in line:
                    named.update(name for name in group if "/" + name + ";" in line)
            unknown |= named
            if (status != 0) != bool(named):
                tally["wrong status"] += 1
        # The recorders run in the background; wait for those that must come.
        deadline = time.time() + 60
        while time.time() < deadline:
            seen = set(sandbox.records())
            if all(name in seen for name in names if name not in unknown):
                break
            time.sleep(0.05)
        time.sleep(0.5)
        runs = {}
        for name in sandbox.records():
            runs[name] = runs.get(name, 0) + 1
        for name in names:
            ran = runs.get(name, 0)
            if ran > 1:
                tally["twice"] += 1
            elif name in unknown:
                tally["unknown"] += 1
            elif ran == 1:
                tally["once"] += 1
            else:
                tally["lost"] += 1
        done += count
        round_number += 1
    if instance.poll() is None:
        instance.send_signal(signal.SIGCONT)
        instance.terminate()
        instance.wait(10)
    shutil.rmtree(sandbox.root, ignore_errors=True)
    return tally, round_number, time.time() - started


def main():
    if len(sys.argv) < 2 or sys.argv[1].startswith("-"):
        sys.exit(__doc__)
    program = os.path.abspath(sys.argv[1])

    def option(name, default):
        return int(sys.argv[sys.argv.index(name) + 1]) if name in sys.argv else default

    files = option("--files", 1000)
    starts = option("--starts", 10)
    rng = random.Random(option("--seed", 1))
    failed = False
    for fault in ("stop", "kill"):
        tally, rounds, seconds = run_fault(program, fault, files, starts, rng)
        print("%-4s %d files in %d rounds (%.0f s): %s" % (
            fault, files, rounds, seconds,
            ", ".join("%s %d" % (key, value) for key, value in tally.items())))
        failed = failed or tally["lost"] or tally["twice"] or tally["wrong status"]
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
