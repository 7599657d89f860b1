#!/usr/bin/python3
"""What a user feels: from the exec of `cindral f.sh` to the terminal's window.

Usage: open_latency.py PROGRAM [--runs N] [--terminal xterm]

Starts a private Xvfb (no window manager) and, in alternating rounds,
  - `PROGRAM f.sh` with TERMINAL set to the terminal, and
  - the same terminal started directly on the same wrapper script, titled
    f.sh, the way the adapter starts it,
each timed from just before exec to the MapNotify of the first top-level
window, seen by this script's own X connection. Two floors run in the same
rounds: the terminal started through `sh -c '... &'` as the program's
system() call starts its adapter (the shell that call cannot do without),
and the adapter started that way (system() and the adapter, without the
program); the differences say what each part adds. Each run gets a process
group of its own, so that the terminal the program left behind is killed
with it. Prints the medians (at least 9 runs) and the ratio (goal: at most
1.05, the program and its adapter adding at most 5 % to the terminal's own
start). The settings, temporary and runtime folders point into a fresh folder.
Needs the Debian packages xvfb, xterm, python3-xlib.
"""
import os
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "interface"))
import startup_vs_xterm as shared  # noqa: E402

from Xlib import X, display as xdisplay  # noqa: E402


def timed_map(connection, argv, environment, cwd):
    root = connection.screen().root
    root.change_attributes(event_mask=X.SubstructureNotifyMask)
    connection.sync()
    while connection.pending_events():
        connection.next_event()
    started = time.monotonic()
    process = subprocess.Popen(argv, env=environment, cwd=cwd, start_new_session=True,
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    mapped = None
    deadline = started + 20
    while mapped is None and time.monotonic() < deadline:
        if connection.pending_events():
            if connection.next_event().type == X.MapNotify:
                mapped = time.monotonic()
        else:
            time.sleep(0.0002)
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    process.wait()
    # Let the server take down the killed terminal's window before the next
    # run, so that the next map seen is that run's own.
    time.sleep(0.2)
    if mapped is None:
        sys.exit("%s showed no window" % " ".join(argv))
    return (mapped - started) * 1000.0


def newest_wrapper(folder):
    found = []
    for parent, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(parent, name)
            try:
                with open(path, "rb") as script:
                    if script.read(10) == b"#!/bin/sh\n":
                        found.append((os.stat(path).st_mtime_ns, path))
            except OSError:
                pass
    if not found:
        sys.exit("the program wrote no wrapper script")
    return max(found)[1]


def main():
    if len(sys.argv) < 2 or sys.argv[1].startswith("-"):
        sys.exit(__doc__)
    program = os.path.abspath(sys.argv[1])
    runs = max(9, int(sys.argv[sys.argv.index("--runs") + 1]) if "--runs" in sys.argv else 9)
    terminal = sys.argv[sys.argv.index("--terminal") + 1] if "--terminal" in sys.argv else "xterm"
    sandbox = tempfile.mkdtemp(prefix="cindral-open-")
    environment = dict(os.environ)
    environment.pop("WAYLAND_DISPLAY", None)
    environment.pop("CINDRAL_TERMINAL", None)
    environment["TERMINAL"] = terminal
    for variable, folder in (("TMPDIR", "tmp"), ("XDG_CONFIG_HOME", "config"),
                             ("XDG_RUNTIME_DIR", "runtime"), ("HOME", "home")):
        os.mkdir(os.path.join(sandbox, folder), 0o700)
        environment[variable] = os.path.join(sandbox, folder)
    work = os.path.join(sandbox, "work")
    os.mkdir(work)
    script = os.path.join(work, "f.sh")
    with open(script, "w") as out:
        out.write("#!/bin/sh\necho hello\n")
    os.chmod(script, 0o755)
    server, name = shared.start_xvfb()
    environment["DISPLAY"] = name
    try:
        connection = xdisplay.Display(name)
        ours = [program, "f.sh"]
        timed_map(connection, ours, environment, work)  # warms the page cache
        wrapper = newest_wrapper(sandbox)
        shell = shutil.which("bash") or "/bin/sh"
        direct = [terminal, "-T", "f.sh", "-e", shell, wrapper]
        timed_map(connection, direct, environment, work)
        quoted = " ".join(shlex.quote(word) for word in direct)
        through_shell = ["/bin/sh", "-c", quoted + " &"]
        adapter = os.path.join(os.path.dirname(program), "cindral-terminal")
        through_adapter = ["/bin/sh", "-c", " ".join(
            shlex.quote(word) for word in (adapter, "-t", "f.sh", wrapper)) + " &"]
        cases = [("cindral", ours), ("direct", direct), ("shell", through_shell)]
        if os.access(adapter, os.X_OK):
            cases.append(("adapter", through_adapter))
        samples = {label: [] for label, _ in cases}
        for round_number in range(runs):
            turn = round_number % len(cases)
            order = cases[turn:] + cases[:turn]
            if round_number % 2:
                order.reverse()
            for label, argv in order:
                samples[label].append(timed_map(connection, argv, environment, work))
        medians = {label: shared.median(values) for label, values in samples.items()}
        ours_ms = medians["cindral"]
        direct_ms = medians["direct"]
        print("cindral f.sh to %s's window  %7.1f ms (median of %d)" % (terminal, ours_ms, runs))
        print("%s on the wrapper directly  %7.1f ms (median of %d)" % (terminal, direct_ms, runs))
        print("floor, %s through sh -c '... &'  %7.1f ms (%.3f x direct)" % (
            terminal, medians["shell"], medians["shell"] / direct_ms))
        if "adapter" in medians:
            print("floor, the adapter through sh -c '... &'  %7.1f ms (%.3f x direct)" % (
                medians["adapter"], medians["adapter"] / direct_ms))
        print("open latency ratio %.3f (goal <= 1.05: %s)" % (
            ours_ms / direct_ms, "met" if ours_ms <= 1.05 * direct_ms else "missed"))
    finally:
        server.terminate()
        server.wait()
        shutil.rmtree(sandbox, ignore_errors=True)


if __name__ == "__main__":
    main()
