#!/usr/bin/env python3
"""Wrapper scripts deleted while their terminals start: bursts of starts,
each its own process with several files, run against a terminal stand-in
that waits a random moment before it opens its script (as a slow terminal
does), while another process deletes scripts as soon as they appear. Each
terminal checks that the script it opened names the file of its title.

    bench/limits/delete_during_bursts.py build/cindral [--bursts N] [--starts S]
        [--files F] [--delete SHARE] [--forget]

Counts the terminals that ran their own file's script, those that found
their script deleted (the deletion's fault, shown as such by the shell),
and those that ran a script written for another file (goal: none).
--forget also deletes the folder's record of the numbers handed out, which
is how the program behaved before it kept one: it shows the fault.
"""
import argparse
import os
import random
import shutil
import subprocess
import tempfile
import threading
import time

TERMINAL = r"""#!/bin/sh
# -t TITLE SCRIPT: wait a moment, then read the file's line of the script.
sleep "0.$(od -An -N1 -tu1 /dev/urandom | tr -d ' ')"
line=$(sed -n 3p "$3" 2>/dev/null) || line=
if [ -z "$line" ]; then
	echo gone >> "$RESULTS"
else
	case "$line" in
	*/"$2"" "*) echo own >> "$RESULTS" ;;
	*) echo other >> "$RESULTS" ;;
	esac
fi
"""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--bursts", type=int, default=20)
    parser.add_argument("--starts", type=int, default=8)
    parser.add_argument("--files", type=int, default=4)
    parser.add_argument("--delete", type=float, default=0.3,
                        help="the share of the scripts deleted as they appear")
    parser.add_argument("--forget", action="store_true")
    args = parser.parse_args()

    sandbox = tempfile.mkdtemp(prefix="cindral-bench-")
    for folder in ("run", "tmp", "config", "home", "files"):
        os.mkdir(os.path.join(sandbox, folder), 0o700)
    terminal = os.path.join(sandbox, "terminal")
    with open(terminal, "w") as out:
        out.write(TERMINAL)
    os.chmod(terminal, 0o755)
    results = os.path.join(sandbox, "results")
    env = dict(os.environ)
    env.update(XDG_RUNTIME_DIR=os.path.join(sandbox, "run"), TMPDIR=os.path.join(sandbox, "tmp"),
               XDG_CONFIG_HOME=os.path.join(sandbox, "config"), HOME=os.path.join(sandbox, "home"),
               CINDRAL_TERMINAL=terminal, RESULTS=results)
    for name in ("DISPLAY", "WAYLAND_DISPLAY"):
        env.pop(name, None)
    folder = os.path.join(sandbox, "run", "Tovanik Cindral")
    stop = threading.Event()
    deleted = [0]

    # Each script is looked at once (by name and node), and deleted at
    # that moment with the probability given.
    def deleter():
        rng = random.Random(2)
        seen = set()
        while not stop.is_set():
            try:
                names = os.listdir(folder)
            except FileNotFoundError:
                time.sleep(0.001)
                continue
            for name in names:
                path = os.path.join(folder, name)
                if name == ".recent":
                    if args.forget:
                        try:
                            os.unlink(path)
                        except FileNotFoundError:
                            pass
                    continue
                try:
                    key = (name, os.lstat(path).st_ino)
                except FileNotFoundError:
                    continue
                if key in seen:
                    continue
                seen.add(key)
                if rng.random() < args.delete:
                    try:
                        os.unlink(path)
                        deleted[0] += 1
                    except FileNotFoundError:
                        pass
            time.sleep(0.001)

    thread = threading.Thread(target=deleter)
    thread.start()
    started = 0
    try:
        for burst in range(args.bursts):
            starts = []
            for start in range(args.starts):
                files = []
                for index in range(args.files):
                    path = os.path.join(sandbox, "files", "f%d-%d-%d.sh" % (burst, start, index))
                    open(path, "w").close()
                    files.append(path)
                starts.append(subprocess.Popen([os.path.abspath(args.program)] + files, env=env,
                                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                               stderr=subprocess.DEVNULL))
                started += args.files
            for process in starts:
                process.wait(60)
        # The terminals wait up to a quarter of a second before they read.
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            with open(results) if os.path.exists(results) else open(os.devnull) as done:
                if len(done.read().split()) >= started:
                    break
            time.sleep(0.1)
    finally:
        stop.set()
        thread.join()
    counts = {"own": 0, "gone": 0, "other": 0}
    if os.path.exists(results):
        for word in open(results).read().split():
            counts[word] = counts.get(word, 0) + 1
    print("%d files in %d bursts of %d starts; %d scripts deleted while they started"
          % (started, args.bursts, args.starts, deleted[0]))
    print("terminals that ran their own file's script: %d" % counts["own"])
    print("terminals whose script was deleted first:  %d" % counts["gone"])
    print("terminals that ran another file's script:  %d" % counts["other"])
    shutil.rmtree(sandbox, ignore_errors=True)


if __name__ == "__main__":
    main()
