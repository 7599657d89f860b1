#!/usr/bin/python3
"""A minimal XDND drop target, to test xdnd_drop.py against.

usage: xdnd_target.py --display :N --out FILE [--refuse | --fail | --silent]
           [--x X --y Y --size S] [--timeout SECONDS]

Maps an S x S window at X,Y (no window manager placement) that says
XdndAware 5, prints "ready" on stdout once the window is on screen, and
takes one drop: it accepts text/uri-list, fetches the data through the
XdndSelection and writes the bytes it got to FILE, then answers
XdndFinished with success. --refuse answers XdndStatus without accepting;
--fail fetches the data and then reports a failed drop; --silent never
answers. Exits 0 after one drop (or the source's XdndLeave), 4 on a
time-out.
"""

import argparse
import select
import sys
import time

from Xlib import X, Xatom, display as xdisplay
from Xlib.protocol import event


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--display", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--x", type=int, default=100)
    parser.add_argument("--y", type=int, default=100)
    parser.add_argument("--size", type=int, default=200)
    parser.add_argument("--timeout", type=float, default=20.0)
    choice = parser.add_mutually_exclusive_group()
    choice.add_argument("--refuse", action="store_true")
    choice.add_argument("--fail", action="store_true")
    choice.add_argument("--silent", action="store_true")
    arguments = parser.parse_args()

    d = xdisplay.Display(arguments.display)
    root = d.screen().root
    atom = {name: d.intern_atom(name) for name in (
        "XdndAware", "XdndEnter", "XdndPosition", "XdndStatus", "XdndLeave", "XdndDrop",
        "XdndFinished", "XdndSelection", "XdndActionCopy", "text/uri-list", "CINDRAL_DROP")}
    window = root.create_window(
        arguments.x, arguments.y, arguments.size, arguments.size, 0,
        d.screen().root_depth, X.InputOutput, X.CopyFromParent,
        background_pixel=d.screen().white_pixel, override_redirect=True,
        event_mask=X.StructureNotifyMask | X.PropertyChangeMask)
    window.set_wm_name("xdnd target")
    window.change_property(atom["XdndAware"], Xatom.ATOM, 32, [5])
    window.map()
    d.flush()

    # A round trip after each message: a client that exits straight after
    # writing a request may have it thrown away unread by the server, and
    # XdndFinished is the last thing this target says.
    def send(to, name, data):
        message = event.ClientMessage(window=to, client_type=atom[name],
                                      data=(32, (list(data) + [0] * 5)[:5]))
        to.send_event(message, event_mask=0)
        d.sync()

    offered = []
    source = None
    deadline = time.monotonic() + arguments.timeout
    while time.monotonic() < deadline:
        if not d.pending_events():
            select.select([d.fileno()], [], [], max(0.0, deadline - time.monotonic()))
            continue
        e = d.next_event()
        if e.type == X.MapNotify and e.window == window:
            print("ready", flush=True)
        elif arguments.silent:
            continue
        elif e.type == X.ClientMessage and e.client_type == atom["XdndEnter"]:
            values = e.data[1]
            source = d.create_resource_object("window", values[0])
            offered = [a for a in values[2:5] if a]
        elif e.type == X.ClientMessage and e.client_type == atom["XdndPosition"]:
            accept = not arguments.refuse and atom["text/uri-list"] in offered
            send(source, "XdndStatus",
                 [window.id, 1 if accept else 0, 0, 0, atom["XdndActionCopy"] if accept else 0])
        elif e.type == X.ClientMessage and e.client_type == atom["XdndLeave"]:
            return 0
        elif e.type == X.ClientMessage and e.client_type == atom["XdndDrop"]:
            window.convert_selection(atom["XdndSelection"], atom["text/uri-list"],
                                     atom["CINDRAL_DROP"], e.data[1][2])
            d.flush()
        elif e.type == X.SelectionNotify and e.requestor == window:
            data = b""
            if e.property != X.NONE:
                reply = window.get_full_property(atom["CINDRAL_DROP"], X.AnyPropertyType)
                if reply is not None:
                    value = reply.value
                    data = value if isinstance(value, bytes) else bytes(value)
            with open(arguments.out, "wb") as out:
                out.write(data)
            success = not arguments.fail and bool(data)
            send(source, "XdndFinished",
                 [window.id, 1 if success else 0, atom["XdndActionCopy"] if success else 0])
            return 0
    print("xdnd_target: timed out", file=sys.stderr)
    return 4


if __name__ == "__main__":
    sys.exit(main())
