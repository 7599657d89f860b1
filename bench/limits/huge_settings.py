#!/usr/bin/env python3
"""A start with one file, timed from exec to exit (median of N runs) and
its peak memory, with the settings file as a save leaves it and with a
settings file of a GiB (sparse, so that it costs no disk) in its place.

    bench/limits/huge_settings.py build/cindral [--runs N]
"""
import argparse
import os
import resource
import shutil
import statistics
import struct
import subprocess
import tempfile
import time


def run(program, env, file):
    started = time.perf_counter()
    process = subprocess.Popen([program, file], env=env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    return time.perf_counter() - started, usage.ru_maxrss, os.waitstatus_to_exitcode(status)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--runs", type=int, default=20)
    args = parser.parse_args()
    program = os.path.abspath(args.program)

    sandbox = tempfile.mkdtemp(prefix="cindral-bench-")
    for folder in ("run", "tmp", "config/Tovanik/Cindral", "home"):
        os.makedirs(os.path.join(sandbox, folder), 0o700)
    env = dict(os.environ)
    env.update(XDG_RUNTIME_DIR=os.path.join(sandbox, "run"), TMPDIR=os.path.join(sandbox, "tmp"),
               XDG_CONFIG_HOME=os.path.join(sandbox, "config"), HOME=os.path.join(sandbox, "home"),
               CINDRAL_TERMINAL="/bin/true")
    for name in ("DISPLAY", "WAYLAND_DISPLAY"):
        env.pop(name, None)
    file = os.path.join(sandbox, "a.sh")
    open(file, "w").close()
    settings = os.path.join(sandbox, "config/Tovanik/Cindral/settings")
    run(program, env, file)

    def huge():
        with open(settings, "wb") as out:
            # A header that claims the whole GiB.
            out.write(b"1BOF\x01\0\0\x31" + struct.pack("<I", 0x3FFFFFF0) + b"\0" * 5)
        os.truncate(settings, 1 << 30)

    results = {"saved": [], "1 GiB": []}
    for _ in range(args.runs):
        for kind in results:
            if kind == "1 GiB":
                huge()
            results[kind].append(run(program, env, file))
    for kind, runs in results.items():
        times = [t for t, _, _ in runs]
        print("settings %-6s: median %6.2f ms, max %6.2f ms, peak %5d KiB, statuses %s"
              % (kind, statistics.median(times) * 1000, max(times) * 1000,
                 max(m for _, m, _ in runs), sorted({s for _, _, s in runs})))
    shutil.rmtree(sandbox, ignore_errors=True)


if __name__ == "__main__":
    main()
