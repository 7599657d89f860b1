#!/usr/bin/python3
"""Owns the X clipboard with one form only, as some file managers offer it.

    clipboard_owner.py --display :N --target TARGET --ready READY_FILE BYTES

Answers TARGETS with TARGET alone, TARGET with BYTES (format 8), and every
other target with no data (property None), unlike xclip, which answers
every target with its bytes. READY_FILE appears once the clipboard is
owned; the tool runs until another client takes the clipboard or the
server goes.
"""
import argparse
import sys

from Xlib import X, Xatom, display as xdisplay
from Xlib.protocol import event


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--display", required=True)
    parser.add_argument("--target", required=True)
    parser.add_argument("--ready", required=True)
    parser.add_argument("bytes")
    arguments = parser.parse_args()
    d = xdisplay.Display(arguments.display)
    window = d.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
    clipboard = d.intern_atom("CLIPBOARD")
    target = d.intern_atom(arguments.target)
    targets = d.intern_atom("TARGETS")
    window.set_selection_owner(clipboard, X.CurrentTime)
    d.sync()
    if d.get_selection_owner(clipboard) != window:
        print("clipboard_owner: could not own the clipboard", file=sys.stderr)
        return 1
    open(arguments.ready, "w").close()
    data = arguments.bytes.encode("utf-8")
    while True:
        e = d.next_event()
        if e.type == X.SelectionClear:
            return 0
        if e.type != X.SelectionRequest:
            continue
        property_atom = e.property if e.property != X.NONE else e.target
        if e.target == target:
            e.requestor.change_property(property_atom, target, 8, data)
        elif e.target == targets:
            e.requestor.change_property(property_atom, Xatom.ATOM, 32, [targets, target])
        else:
            property_atom = X.NONE
        e.requestor.send_event(event.SelectionNotify(
            time=e.time, requestor=e.requestor, selection=e.selection, target=e.target,
            property=property_atom), event_mask=0)
        d.flush()


if __name__ == "__main__":
    sys.exit(main())
