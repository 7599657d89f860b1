#!/usr/bin/python3
"""The first frame on Wayland against foot's own start, and peak memory.

Usage: wayland_startup.py PROGRAM [--runs N] [--scale S] [--user NAME]

Starts a private sway on its headless backend (pixman rendering, one output
of 1280 x 1024 at scale S, no Xwayland), then starts PROGRAM without files
and foot, N rounds (9 by default), the order turning round by round. The
time is from just before exec to sway's "new window" event for the
program's process, which sway sends when the window has its first buffer:
the first frame on screen. The memory is the peak resident size (VmHWM)
one second after it. Prints medians, peaks and the ratios to foot.
sway refuses to run as root: as root, --user names an existing account to
run everything as (its home is not touched; a fresh folder holds the
settings, runtime and temporary folders). Needs sway and foot.
"""
import json
import os
import pwd
import shutil
import subprocess
import sys
import tempfile
import time


def option(name, default):
    return sys.argv[sys.argv.index(name) + 1] if name in sys.argv else default


def median(values):
    values = sorted(values)
    return values[len(values) // 2]


def peak_memory(pid):
    try:
        with open("/proc/%d/status" % pid) as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


class Session:
    def __init__(self, folder, scale, account):
        self.folder = folder
        self.run = os.path.join(folder, "run")
        self.account = account
        for sub in ("run", "config", "tmp"):
            os.mkdir(os.path.join(folder, sub), 0o700)
            if account:
                os.chown(os.path.join(folder, sub), account.pw_uid, account.pw_gid)
        config = os.path.join(folder, "sway.conf")
        with open(config, "w") as out:
            out.write("output HEADLESS-1 resolution 1280x1024 scale %s\nxwayland disable\n"
                      "for_window [app_id=\".*\"] floating enable\n" % scale)
        os.chmod(config, 0o644)
        env = self.env()
        env.update(WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1", WLR_RENDERER="pixman")
        for name in ("WAYLAND_DISPLAY", "SWAYSOCK"):
            env.pop(name, None)
        self.sway = subprocess.Popen(self.prefix() + ["sway", "-c", config], env=env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + 30
        while time.time() < deadline:
            names = os.listdir(self.run)
            sockets = [n for n in names if n.startswith("sway-ipc.")]
            displays = [n for n in names if n.startswith("wayland-") and not n.endswith(".lock")]
            if sockets and displays:
                self.ipc = os.path.join(self.run, sockets[0])
                self.display = displays[0]
                return
            time.sleep(0.05)
        sys.exit("sway did not start")

    def prefix(self):
        if not self.account:
            return []
        return ["setpriv", "--reuid=%d" % self.account.pw_uid,
                "--regid=%d" % self.account.pw_gid, "--init-groups"]

    def env(self):
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        env.update(HOME=os.path.join(self.folder, "config"), XDG_RUNTIME_DIR=self.run,
                   XDG_CONFIG_HOME=os.path.join(self.folder, "config"),
                   TMPDIR=os.path.join(self.folder, "tmp"))
        if hasattr(self, "display"):
            env.update(WAYLAND_DISPLAY=self.display, SWAYSOCK=self.ipc)
        return env

    # Seconds from exec to the first frame of the process's window, and its
    # peak memory in KiB one second later.
    def measure(self, argv):
        watch = subprocess.Popen(self.prefix() + ["swaymsg", "-s", self.ipc, "-t", "subscribe",
                                                  "-m", '["window"]'],
                                 env=self.env(), stdout=subprocess.PIPE, text=True)
        time.sleep(0.2)
        start = time.monotonic()
        child = subprocess.Popen(self.prefix() + argv, env=self.env(),
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        elapsed = None
        for line in watch.stdout:
            event = json.loads(line)
            if event.get("change") == "new":
                elapsed = time.monotonic() - start
                break
        watch.kill()
        watch.wait()
        time.sleep(1)
        # setpriv execs the program: the child's pid is the program's.
        memory = peak_memory(child.pid)
        child.terminate()
        try:
            child.wait(10)
        except subprocess.TimeoutExpired:
            child.kill()
            child.wait()
        return elapsed, memory

    def close(self):
        self.sway.terminate()
        self.sway.wait()


def main():
    if len(sys.argv) < 2 or sys.argv[1].startswith("-"):
        sys.exit(__doc__)
    program = os.path.abspath(sys.argv[1])
    runs = int(option("--runs", "9"))
    account = None
    if os.geteuid() == 0:
        if "--user" not in sys.argv:
            sys.exit("sway refuses to run as root: name an account with --user")
        account = pwd.getpwnam(option("--user", ""))
    for tool in ("sway", "swaymsg", "foot"):
        if shutil.which(tool) is None:
            sys.exit("missing: " + tool)
    folder = tempfile.mkdtemp(prefix="cindral-wayland-startup-")
    os.chmod(folder, 0o755)
    session = Session(folder, option("--scale", "1"), account)
    programs = [("cindral", [program]), ("foot", ["foot", "sh", "-c", "sleep 30"])]
    times = {name: [] for name, _ in programs}
    memory = {name: 0 for name, _ in programs}
    try:
        for round_number in range(runs):
            turn = programs[round_number % len(programs):] + programs[:round_number % len(programs)]
            for name, argv in turn:
                elapsed, peak = session.measure(argv)
                if elapsed is None:
                    sys.exit("%s showed no window" % name)
                times[name].append(elapsed)
                memory[name] = max(memory[name], peak)
    finally:
        session.close()
        shutil.rmtree(folder, ignore_errors=True)
    for name, _ in programs:
        print("%-8s first frame %6.1f ms (median of %d)  peak memory %6.1f MiB"
              % (name, median(times[name]) * 1000, runs, memory[name] / 1024))
    print("cindral / foot: time %.2f x, memory %.2f x"
          % (median(times["cindral"]) / median(times["foot"]),
             memory["cindral"] / max(memory["foot"], 1)))


if __name__ == "__main__":
    main()
