#!/usr/bin/python3
"""Start-up time and peak memory of a program's first window against xterm's.

Usage: startup_vs_xterm.py PROGRAM [--runs N]

Starts a private Xvfb (no window manager), then starts PROGRAM and xterm the
same way, N times each, with DISPLAY pointing at it. The time is from just
before exec to the MapNotify of the program's first top-level window, seen
by this script's own X connection; the memory is the process's peak
resident size (VmHWM) one second after the map. Prints the medians, the
peaks and the ratios (goals: time <= 0.5 x xterm's, memory <= 1.5 x).
Needs the Debian packages xvfb, xterm, python3-xlib.
"""
import os
import signal
import subprocess
import sys
import time

from Xlib import X, display as xdisplay


def start_xvfb():
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    deadline = time.time() + 10
    while not number.endswith(b"\n") and time.time() < deadline:
        chunk = os.read(read_end, 16)
        if not chunk:
            break
        number += chunk
    os.close(read_end)
    if not number.strip():
        server.kill()
        sys.exit("Xvfb did not start")
    return server, ":" + number.decode().strip()


def peak_kib(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def one_run(connection, argv, name):
    root = connection.screen().root
    root.change_attributes(event_mask=X.SubstructureNotifyMask)
    connection.sync()
    while connection.pending_events():
        connection.next_event()
    environment = dict(os.environ, DISPLAY=connection.get_display_name())
    environment.pop("WAYLAND_DISPLAY", None)
    started = time.monotonic()
    process = subprocess.Popen(argv, env=environment, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    mapped = None
    deadline = started + 10
    while mapped is None and time.monotonic() < deadline:
        if connection.pending_events():
            event = connection.next_event()
            if event.type == X.MapNotify:
                mapped = time.monotonic()
        else:
            time.sleep(0.0005)
    time.sleep(1.0)
    peak = peak_kib(process.pid) if process.poll() is None else 0
    process.send_signal(signal.SIGKILL)
    process.wait()
    if mapped is None:
        sys.exit("%s showed no window" % name)
    return (mapped - started) * 1000.0, peak


def median(values):
    values = sorted(values)
    return values[len(values) // 2]


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    program = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[sys.argv.index("--runs") + 1]) if "--runs" in sys.argv else 7
    server, name = start_xvfb()
    try:
        connection = xdisplay.Display(name)
        results = {}
        for label, argv in (("program", [program]), ("xterm", ["xterm"])):
            one_run(connection, argv, label)  # warms the page cache
            samples = [one_run(connection, argv, label) for _ in range(runs)]
            results[label] = (median([s[0] for s in samples]), max(s[1] for s in samples))
        ours, xterm = results["program"], results["xterm"]
        print("%-10s first window %7.1f ms   peak memory %7.1f MiB" % (
            os.path.basename(program), ours[0], ours[1] / 1024.0))
        print("%-10s first window %7.1f ms   peak memory %7.1f MiB" % ("xterm", xterm[0],
              xterm[1] / 1024.0))
        print("ratio      time %.2f (goal <= 0.5)   memory %.2f (goal <= 1.5)" % (
            ours[0] / xterm[0], ours[1] / float(xterm[1])))
    finally:
        server.terminate()
        server.wait()


if __name__ == "__main__":
    main()
