#!/usr/bin/python3
"""Drops files on an X window the way a file manager does (XDND version 5).

usage: xdnd_drop.py --display :N --x X --y Y [--timeout SECONDS] FILE...

X and Y are root-window coordinates. The target is the deepest window under
that point that has an XdndAware property; the pointer is moved there too,
since some toolkits take the drop position from the pointer. The files are
offered as text/uri-list (file:// URIs, percent-encoded).

Exit status: 0 when the target's XdndFinished reports success; 1 when the
target refuses the drop or reports a failure; 2 for a usage error; 3 when
there is no display or no drop target at the point; 4 when the target does
not answer in time. Every failure says what happened on stderr.
"""

import argparse
import os
import select
import sys
import time
import urllib.parse

from Xlib import X, Xatom, display as xdisplay, error as xerror
from Xlib.protocol import event

XDND_VERSION = 5


class DropError(Exception):
    def __init__(self, status, message):
        super().__init__(message)
        self.status = status


def file_uri(path):
    absolute = os.path.abspath(path)
    return "file://" + urllib.parse.quote(os.fsencode(absolute), safe="/")


class Drop:
    def __init__(self, display_name, timeout):
        try:
            self.display = xdisplay.Display(display_name)
        except (xerror.DisplayError, xerror.DisplayConnectionError, OSError) as problem:
            raise DropError(3, "cannot open display %s: %s" % (display_name, problem))
        self.timeout = timeout
        self.root = self.display.screen().root
        self.atom = {}
        for name in ("XdndAware", "XdndSelection", "XdndEnter", "XdndPosition",
                     "XdndStatus", "XdndLeave", "XdndDrop", "XdndFinished",
                     "XdndActionCopy", "XdndTypeList", "TARGETS", "text/uri-list"):
            self.atom[name] = self.display.intern_atom(name)
        self.source = self.root.create_window(
            -10, -10, 1, 1, 0, 0, X.InputOnly, X.CopyFromParent,
            event_mask=X.PropertyChangeMask)
        self.time = self._server_time()

    def _server_time(self):
        # An empty append to our own property makes the server send a
        # PropertyNotify, which carries the current server time.
        self.source.change_property(self.atom["XdndTypeList"], Xatom.ATOM, 32, [],
                                    mode=X.PropModeAppend)
        found = self._wait("a server time stamp",
                           lambda e: e.type == X.PropertyNotify and e.window == self.source)
        return found.time

    def _wait(self, what, wanted, on_other=None):
        deadline = time.monotonic() + self.timeout
        while True:
            # Flushing may read what the server sent into the queue, so it
            # comes before looking at the queue: after the look, only
            # select() may wait, or an answer already queued waits out the
            # whole time-out.
            self.display.flush()
            while self.display.pending_events():
                e = self.display.next_event()
                if wanted(e):
                    return e
                if on_other:
                    on_other(e)
            left = deadline - time.monotonic()
            if left <= 0:
                raise DropError(4, "timed out waiting for %s" % what)
            readable, _, _ = select.select([self.display.fileno()], [], [], left)
            if readable:
                # Reads what arrived without blocking on an empty queue.
                self.display.pending_events()

    def find_target(self, x, y):
        window = self.root
        target = None
        while True:
            reply = window.translate_coords(self.root, x, y)
            child = reply.child
            if not child or child == X.NONE:
                break
            window = child
            aware = window.get_full_property(self.atom["XdndAware"], Xatom.ATOM)
            if aware is not None and len(aware.value) > 0:
                target = (window, int(aware.value[0]))
        if target is None:
            raise DropError(3, "no window with XdndAware at %d,%d" % (x, y))
        return target

    def _send(self, target, name, data):
        message = event.ClientMessage(
            window=target, client_type=self.atom[name],
            data=(32, (list(data) + [0] * 5)[:5]))
        target.send_event(message, event_mask=0)
        # Synced rather than flushed: XdndLeave is the last request before
        # the tool exits, and the server may drop what an exiting client
        # wrote but it had not read yet.
        self.display.sync()

    def _answer_request(self, e, payload):
        if e.type != X.SelectionRequest or e.selection != self.atom["XdndSelection"]:
            return
        property_atom = e.property if e.property != X.NONE else e.target
        if e.target == self.atom["text/uri-list"]:
            e.requestor.change_property(property_atom, self.atom["text/uri-list"], 8, payload)
        elif e.target == self.atom["TARGETS"]:
            e.requestor.change_property(property_atom, Xatom.ATOM, 32,
                                        [self.atom["TARGETS"], self.atom["text/uri-list"]])
        else:
            property_atom = X.NONE
        notify = event.SelectionNotify(
            time=e.time, requestor=e.requestor, selection=e.selection,
            target=e.target, property=property_atom)
        e.requestor.send_event(notify, event_mask=0)
        self.display.flush()

    def _from_target(self, name):
        atom = self.atom[name]
        return lambda e: (e.type == X.ClientMessage and e.window == self.source
                          and e.client_type == atom)

    def run(self, x, y, files, hold=None):
        payload = b"".join(file_uri(f).encode("ascii") + b"\r\n" for f in files)
        self.source.set_selection_owner(self.atom["XdndSelection"], self.time)
        if self.display.get_selection_owner(self.atom["XdndSelection"]) != self.source:
            raise DropError(1, "could not take the XdndSelection")
        target, version = self.find_target(x, y)
        self.root.warp_pointer(x, y)
        self.display.sync()
        version = min(version, XDND_VERSION)
        answer = lambda e: self._answer_request(e, payload)

        self._send(target, "XdndEnter",
                   [self.source.id, version << 24, self.atom["text/uri-list"]])
        self._send(target, "XdndPosition",
                   [self.source.id, 0, (x << 16) | y, self.time, self.atom["XdndActionCopy"]])
        status = self._wait("XdndStatus", self._from_target("XdndStatus"), answer)
        if not status.data[1][1] & 1:
            self._send(target, "XdndLeave", [self.source.id])
            raise DropError(1, "the target (window 0x%x) does not accept the drop" % target.id)
        if hold is not None:
            # Over the target, accepted: the test looks, then says go.
            open(hold + ".held", "w").close()
            deadline = time.monotonic() + 60
            while not os.path.exists(hold):
                if time.monotonic() > deadline:
                    self._send(target, "XdndLeave", [self.source.id])
                    raise DropError(4, "nobody said go (%s)" % hold)
                time.sleep(0.02)

        self._send(target, "XdndDrop", [self.source.id, 0, self.time])
        finished = self._wait("XdndFinished", self._from_target("XdndFinished"), answer)
        if version >= 5 and not finished.data[1][1] & 1:
            raise DropError(1, "the target (window 0x%x) reports that the drop failed" % target.id)
        return target


def main():
    parser = argparse.ArgumentParser(description="Drop files on an X window (XDND 5).")
    parser.add_argument("--display", required=True)
    parser.add_argument("--x", type=int, required=True)
    parser.add_argument("--y", type=int, required=True)
    parser.add_argument("--timeout", type=float, default=15.0,
                        help="seconds to wait for each answer (default 15)")
    parser.add_argument("--hold", metavar="GO_FILE",
                        help="once the target accepts, write GO_FILE.held and wait over it "
                             "until GO_FILE exists, then drop")
    parser.add_argument("files", nargs="+", metavar="FILE")
    arguments = parser.parse_args()
    try:
        drop = Drop(arguments.display, arguments.timeout)
        target = drop.run(arguments.x, arguments.y, arguments.files, arguments.hold)
    except DropError as problem:
        print("xdnd_drop: %s" % problem, file=sys.stderr)
        return problem.status
    except (xerror.XError, xerror.ConnectionClosedError) as problem:
        print("xdnd_drop: X error: %s" % problem, file=sys.stderr)
        return 1
    print("dropped %d file(s) on window 0x%x" % (len(arguments.files), target.id))
    return 0


if __name__ == "__main__":
    sys.exit(main())
