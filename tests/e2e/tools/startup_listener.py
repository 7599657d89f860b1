#!/usr/bin/python3
"""Listens as a launcher does for startup notification messages on the root
window (_NET_STARTUP_INFO_BEGIN, then _NET_STARTUP_INFO, 20 bytes each,
ending at a NUL byte) and prints each whole message on a line of its own.

usage: startup_listener.py --display :N [--timeout SECONDS]

Prints "ready" once it listens; exits 0 at the time-out (or when killed).
"""

import argparse
import select
import sys
import time

from Xlib import X, display as xdisplay


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--display", required=True)
    parser.add_argument("--timeout", type=float, default=120.0)
    arguments = parser.parse_args()

    d = xdisplay.Display(arguments.display)
    root = d.screen().root
    root.change_attributes(event_mask=X.PropertyChangeMask)
    begin = d.intern_atom("_NET_STARTUP_INFO_BEGIN")
    more = d.intern_atom("_NET_STARTUP_INFO")
    d.sync()
    print("ready", flush=True)

    # Messages are told apart by the window that sends them.
    pending = {}
    deadline = time.monotonic() + arguments.timeout
    while time.monotonic() < deadline:
        if d.pending_events() == 0:
            select.select([d], [], [], 0.1)
            continue
        e = d.next_event()
        if e.type != X.ClientMessage or e.client_type not in (begin, more):
            continue
        window = e.window.id
        if e.client_type == begin:
            pending[window] = b""
        elif window not in pending:
            continue
        _, data = e.data
        piece = bytes(data)
        end = piece.find(b"\0")
        if end < 0:
            pending[window] += piece
            continue
        message = pending.pop(window) + piece[:end]
        print(message.decode("utf-8", "replace"), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
