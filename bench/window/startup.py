#!/usr/bin/python3
"""Start-up of the main window against xterm's and zenity's, and peak memory.

Usage: startup.py PROGRAM [--runs N] [--wm] [--dpi DPI] [--also PROGRAM]...

Starts a private Xvfb (with --wm, openbox on it too), then starts PROGRAM
without files, xterm, and `zenity --info`, the same way, N rounds, the order
turning round by round so that no program always follows the same one. The
time is from just before exec to the MapNotify of the program's first
top-level window, the memory its peak resident size (VmHWM) one second
after the map: the measurement of bench/interface/startup_vs_xterm.py, whose
functions this uses. With --dpi, the desktop asks for that Xft.dpi in the
X resources, as xrdb sets it (144 is a scale of 1.5, 192 of 2), for all
three programs. The settings, temporary and runtime folders point into
a fresh folder. Prints medians, peaks and the ratios to xterm (goals: time
<= 0.5 x xterm's, memory <= 1.5 x).
The floor is measured in the same rounds when it is built (in the build
folder beside PROGRAM, bench/window/first_frame_floor and
first_frame_floor_text): the same first frame with nothing of ours in it,
SDL's video and a window, and that with the label drawn by SDL2_ttf. Each
--also PROGRAM (an older build, say) is measured in the same rounds too.
Needs the Debian packages xvfb, xterm, zenity, python3-xlib (openbox for --wm).
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "interface"))
import startup_vs_xterm as shared  # noqa: E402

from Xlib import display as xdisplay  # noqa: E402


def start_window_manager(name):
    manager = subprocess.Popen(["openbox", "--sm-disable"], env=dict(os.environ, DISPLAY=name),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.time() + 10
    while time.time() < deadline:
        answer = subprocess.run(["xprop", "-display", name, "-root", "_NET_SUPPORTING_WM_CHECK"],
                                capture_output=True, text=True).stdout
        if "window id #" in answer:
            return manager
        time.sleep(0.05)
    manager.kill()
    sys.exit("openbox did not take the screen")


def median(values):
    values = sorted(values)
    return values[len(values) // 2]


def main():
    if len(sys.argv) < 2 or sys.argv[1].startswith("-"):
        sys.exit(__doc__)
    program = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[sys.argv.index("--runs") + 1]) if "--runs" in sys.argv else 9
    sandbox = tempfile.mkdtemp(prefix="cindral-startup-")
    for variable, folder in (("TMPDIR", "tmp"), ("XDG_CONFIG_HOME", "config"),
                             ("XDG_RUNTIME_DIR", "runtime")):
        os.mkdir(os.path.join(sandbox, folder), 0o700)
        os.environ[variable] = os.path.join(sandbox, folder)
    programs = [("cindral", [program]), ("xterm", ["xterm"]),
                ("zenity", ["zenity", "--info", "--text", "Cindral"])]
    floors = os.path.join(os.path.dirname(program), "bench", "window")
    for label in ("first_frame_floor", "first_frame_floor_text"):
        if os.access(os.path.join(floors, label), os.X_OK):
            programs.append((label.replace("first_frame_", ""), [os.path.join(floors, label)]))
    also = [os.path.abspath(sys.argv[i + 1]) for i, word in enumerate(sys.argv[:-1])
            if word == "--also"]
    for number, other in enumerate(also):
        programs.append(("also%d" % (number + 1), [other]))
    server, name = shared.start_xvfb()
    manager = None
    try:
        if "--wm" in sys.argv:
            manager = start_window_manager(name)
        connection = xdisplay.Display(name)
        if "--dpi" in sys.argv:
            # The connection above stays open, so the server keeps the
            # property for the whole measurement.
            dpi = sys.argv[sys.argv.index("--dpi") + 1]
            subprocess.run(["xprop", "-display", name, "-root", "-f", "RESOURCE_MANAGER", "8s",
                            "-set", "RESOURCE_MANAGER", "Xft.dpi:\t%s\n" % dpi], check=True)
        samples = {label: [] for label, _ in programs}
        for label, argv in programs:
            shared.one_run(connection, argv, label)  # warms the page cache
        for round_number in range(runs):
            turn = round_number % len(programs)
            for label, argv in programs[turn:] + programs[:turn]:
                samples[label].append(shared.one_run(connection, argv, label))
        results = {label: (median([s[0] for s in values]), max(s[1] for s in values))
                   for label, values in samples.items()}
        for label, argv in programs:
            print("%-10s first window %7.1f ms   peak memory %7.1f MiB%s" % (
                label, results[label][0], results[label][1] / 1024.0,
                "   " + argv[0] if label.startswith("also") else ""))
        ours, xterm = results["cindral"], results["xterm"]
        for label, _ in programs[1:]:
            print("cindral / %-10s time %.2f   memory %.2f" % (
                label, ours[0] / results[label][0], ours[1] / float(results[label][1])))
        for label, _ in programs[3:]:
            print("%-10s / xterm   time %.2f   memory %.2f" % (
                label, results[label][0] / xterm[0], results[label][1] / float(xterm[1])))
        print("goals: time <= 0.5 x xterm's (%s), memory <= 1.5 x xterm's (%s)" % (
            "met" if ours[0] <= 0.5 * xterm[0] else "missed",
            "met" if ours[1] <= 1.5 * xterm[1] else "missed"))
    finally:
        if manager is not None:
            manager.terminate()
            manager.wait()
        server.terminate()
        server.wait()
        shutil.rmtree(sandbox, ignore_errors=True)


if __name__ == "__main__":
    main()
