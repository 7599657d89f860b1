#!/usr/bin/python3
"""A stand-in for xdg-desktop-portal's FileChooser on the session bus.

    portal_standin.py READY_FILE LOG_FILE [--choose PATH... | --cancel]

Owns org.freedesktop.portal.Desktop, answers OpenFile with the request's
handle (from the caller's unique name and its handle_token, as the portal
does), then sends the Response signal on that handle: 0 with the chosen
files as file:// URIs, or 1 (cancelled). Each call is appended to LOG_FILE
as one line: the title, then "multiple=" and the option's value. READY_FILE
appears once the name is owned.
"""
import sys
import urllib.parse

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

NAME = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"


class Request(dbus.service.Object):
    @dbus.service.signal("org.freedesktop.portal.Request", signature="ua{sv}")
    def Response(self, response, results):
        pass


class Chooser(dbus.service.Object):
    def __init__(self, bus, log, chosen):
        super().__init__(bus, PATH)
        self.bus = bus
        self.log = log
        self.chosen = chosen
        self.requests = []

    @dbus.service.method("org.freedesktop.portal.FileChooser", in_signature="ssa{sv}",
                         out_signature="o", sender_keyword="sender")
    def OpenFile(self, parent, title, options, sender=None):
        with open(self.log, "a") as log:
            log.write("%s multiple=%s\n" % (title, bool(options.get("multiple", False))))
        token = str(options.get("handle_token", "t"))
        handle = "%s/request/%s/%s" % (PATH, sender[1:].replace(".", "_"), token)
        request = Request(self.bus, handle)
        self.requests.append(request)
        if self.chosen is None:
            answer = (dbus.UInt32(1), dbus.Dictionary({}, signature="sv"))
        else:
            uris = dbus.Array(["file://" + urllib.parse.quote(p) for p in self.chosen],
                              signature="s")
            answer = (dbus.UInt32(0), dbus.Dictionary({"uris": uris}, signature="sv"))
        GLib.timeout_add(50, lambda: request.Response(*answer) and False)
        return dbus.ObjectPath(handle)


def main():
    if len(sys.argv) < 4 or sys.argv[3] not in ("--choose", "--cancel"):
        print(__doc__, file=sys.stderr)
        return 2
    chosen = None if sys.argv[3] == "--cancel" else sys.argv[4:]
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = dbus.service.BusName(NAME, bus, do_not_queue=True)
    chooser = Chooser(bus, sys.argv[2], chosen)
    open(sys.argv[1], "w").close()
    GLib.MainLoop().run()
    del name, chooser
    return 0


if __name__ == "__main__":
    sys.exit(main())
