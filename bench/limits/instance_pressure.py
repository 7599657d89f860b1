#!/usr/bin/env python3
"""The window instance under requests of strangers of the same user: its
descriptors and resident memory before and after N malformed requests, and
before, during and after C connections that each send most of a large
request and are then dropped.

    bench/limits/instance_pressure.py build/cindral [--malformed N] [--large C]

The instance runs headless in a sandbox of its own (folders in a fresh
temporary folder); nothing of the user's is touched.
"""
import argparse
import glob
import os
import random
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time

MAGIC = b"CSL3"


def descriptors(pid):
    return len(os.listdir("/proc/%d/fd" % pid))


def resident_kib(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def malformed(rng):
    """One request that the instance must drop, of a kind picked at random."""
    kind = rng.randrange(6)
    if kind == 0:
        return rng.randbytes(rng.randrange(1, 64))
    if kind == 1:
        return b"XYZ3" + struct.pack("<I", 100) + rng.randbytes(100)
    if kind == 2:
        return MAGIC + struct.pack("<I", 0)
    if kind == 3:
        return MAGIC + struct.pack("<I", 0xFFFFFFF0)
    if kind == 4:
        body = rng.randbytes(rng.randrange(17, 400))
        return MAGIC + struct.pack("<I", len(body)) + body
    return MAGIC + struct.pack("<I", 5000) + rng.randbytes(rng.randrange(0, 4000))


def send_all(path, data):
    connection = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    connection.settimeout(5)
    try:
        connection.connect(path)
        connection.sendall(data)
        connection.shutdown(socket.SHUT_WR)
        connection.recv(16)
    except OSError:
        pass
    finally:
        connection.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--malformed", type=int, default=10000)
    parser.add_argument("--large", type=int, default=256)
    parser.add_argument("--size", type=int, default=2 * 1024 * 1024,
                        help="the size each large request announces")
    parser.add_argument("--protocol", type=int, default=3,
                        help="the protocol version the program speaks (2 before 1.3)")
    args = parser.parse_args()
    global MAGIC
    MAGIC = b"CSL" + str(args.protocol).encode()

    sandbox = tempfile.mkdtemp(prefix="cindral-bench-")
    for folder in ("run", "tmp", "config", "home"):
        os.mkdir(os.path.join(sandbox, folder), 0o700)
    env = dict(os.environ)
    env.update(XDG_RUNTIME_DIR=os.path.join(sandbox, "run"), TMPDIR=os.path.join(sandbox, "tmp"),
               XDG_CONFIG_HOME=os.path.join(sandbox, "config"), HOME=os.path.join(sandbox, "home"),
               CINDRAL_DISPLAY="headless", CINDRAL_TERMINAL="/bin/true")
    for name in ("DISPLAY", "WAYLAND_DISPLAY"):
        env.pop(name, None)
    instance = subprocess.Popen([os.path.abspath(args.program)], env=env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        path = None
        for _ in range(200):
            found = glob.glob(os.path.join(sandbox, "run", "*.socket"))
            if found:
                path = found[0]
                break
            time.sleep(0.05)
        if path is None:
            sys.exit("the instance did not listen")
        time.sleep(0.5)
        pid = instance.pid
        print("at rest:                 %3d descriptors, %6d KiB resident"
              % (descriptors(pid), resident_kib(pid)))

        rng = random.Random(1)
        started = time.monotonic()
        for _ in range(args.malformed):
            send_all(path, malformed(rng))
        print("after %5d malformed:   %3d descriptors, %6d KiB resident (%.1f s)"
              % (args.malformed, descriptors(pid), resident_kib(pid), time.monotonic() - started))

        connections = []
        header = MAGIC + struct.pack("<I", args.size)
        chunk = b"\0" * 65536
        sent = 0
        for _ in range(args.large):
            connection = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            connection.connect(path)
            connection.setblocking(False)
            connection.send(header)
            connections.append(connection)
        # Most of each request, spread over the connections in turns, as
        # far as the instance takes them.
        want = args.size - 65536
        progress = [0] * len(connections)
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline and min(progress) < want:
            moved = False
            for index, connection in enumerate(connections):
                if progress[index] >= want:
                    continue
                try:
                    count = connection.send(chunk)
                    progress[index] += count
                    sent += count
                    moved = True
                except (BlockingIOError, OSError):
                    progress[index] = want if progress[index] < 0 else progress[index]
            if not moved:
                time.sleep(0.01)
                if all(p >= want for p in progress):
                    break
                # Connections the instance closed or stopped reading.
                stalled = sum(1 for p in progress if p < want)
                if stalled and time.monotonic() > deadline - 55:
                    break
        peak = resident_kib(pid)
        print("during %3d large:        %3d descriptors, %6d KiB resident (%d MiB sent)"
              % (args.large, descriptors(pid), peak, sent // (1024 * 1024)))
        for connection in connections:
            connection.close()
        time.sleep(2)
        print("after they were dropped: %3d descriptors, %6d KiB resident"
              % (descriptors(pid), resident_kib(pid)))
        print("the instance %s" % ("still runs" if instance.poll() is None else
                                   "ended with %s" % instance.returncode))
    finally:
        instance.terminate()
        instance.wait(10)
        shutil.rmtree(sandbox, ignore_errors=True)


if __name__ == "__main__":
    main()
