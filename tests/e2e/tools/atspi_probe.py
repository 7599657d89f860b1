#!/usr/bin/python3
"""Reads and drives a program through the accessibility bus, as a screen
reader does (pyatspi). The program is found by its name on the bus.

  atspi_probe.py APP wait-bus              until org.a11y.Bus has an owner
  atspi_probe.py APP tree                  one line an accessible, indented:
                                           role|name|states|labelled-by (a
                                           line break in a name written \\n)
  atspi_probe.py APP act ROLE NAME         the first action (a press)
  atspi_probe.py APP text ROLE NAME        text|caret|selection start|end
  atspi_probe.py APP settext ROLE NAME TEXT
  atspi_probe.py APP insert ROLE NAME POSITION TEXT
  atspi_probe.py APP caret ROLE NAME OFFSET
  atspi_probe.py APP copy|cut ROLE NAME START END
  atspi_probe.py APP paste ROLE NAME POSITION
  atspi_probe.py APP extents ROLE NAME     x y width height on the screen
  atspi_probe.py APP charextents ROLE NAME OFFSET screen|window
                                           a character's x y width height
  atspi_probe.py APP rangeextents ROLE NAME START END screen|window
  atspi_probe.py APP offsetat ROLE NAME X Y screen|window
                                           the character there, -1 for none
  atspi_probe.py APP attributes ROLE NAME OFFSET
                                           run|start|end, then one
                                           name:value line each, the run's
                                           (without defaults) and then
                                           default|name:value lines
  atspi_probe.py APP string ROLE NAME OFFSET char|word|line
                                           start|end|text
  atspi_probe.py APP focus ROLE NAME       grabFocus
  atspi_probe.py APP listen FILE           events as lines of FILE until
                                           killed; FILE.ready once listening;
                                           keys as key:press|text|keysym|
                                           modifiers|keycode (key:release
                                           likewise); bounds as
                                           ...|x,y,width,height

Exit status 3 when the program or the accessible is not on the bus, 4 when
the call was refused.

Several commands may be given at once, each after a "--then": each one's
output is followed by a line "--end STATUS", and the exit status is 0.
One probe then asks them all, which is much quicker than one each."""
import sys


def wait_bus():
    import time
    import dbus
    bus = dbus.SessionBus()
    proxy = bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus")
    for _ in range(600):
        if proxy.NameHasOwner("org.a11y.Bus", dbus_interface="org.freedesktop.DBus"):
            return 0
        time.sleep(0.1)
    return 3


def states(accessible):
    import pyatspi
    return ",".join(sorted(pyatspi.stateToString(s).replace(" ", "-")
                           for s in accessible.getState().getStates()))


def labelled_by(accessible):
    import pyatspi
    names = []
    for relation in accessible.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return ",".join(names)


def application(name):
    import pyatspi
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == name:
            return app
    return None


def find(accessible, role, name):
    if accessible.getRoleName() == role and accessible.name == name:
        return accessible
    for child in accessible:
        if child is None:
            continue
        found = find(child, role, name)
        if found is not None:
            return found
    return None


def tree(accessible, depth=0):
    name = accessible.name.replace("\\", "\\\\").replace("\n", "\\n")
    print("%s%s|%s|%s|%s" % ("  " * depth, accessible.getRoleName(), name,
                             states(accessible), labelled_by(accessible)))
    for child in accessible:
        if child is not None:
            tree(child, depth + 1)


def listen(path):
    import pyatspi
    out = open(path, "a", buffering=1)

    def heard(event):
        source = event.source
        try:
            role, name = source.getRoleName(), source.name
        except Exception:
            role, name = "?", "?"
        data = event.any_data
        if isinstance(data, str):
            detail = data
        elif event.type.startswith("object:bounds-changed"):
            detail = "%d,%d,%d,%d" % (data.x, data.y, data.width, data.height)
        else:
            detail = ""
        out.write("%s|%s|%s|%s|%s\n" % (event.type, role, name, event.detail1, detail))

    def key(event):
        kind = "press" if event.type == pyatspi.KEY_PRESSED_EVENT else "release"
        out.write("key:%s|%s|%d|%d|%d\n" % (kind, event.event_string, event.id, event.modifiers,
                                             event.hw_code))
        return False

    pyatspi.Registry.registerKeystrokeListener(
        key, mask=pyatspi.allModifiers(),
        kind=(pyatspi.KEY_PRESSED_EVENT, pyatspi.KEY_RELEASED_EVENT), synchronous=False)
    for kind in ("object:state-changed", "object:text-changed", "object:text-caret-moved",
                 "object:children-changed", "window:create", "window:destroy",
                 "window:activate", "object:property-change:accessible-name",
                 "object:bounds-changed"):
        pyatspi.Registry.registerEventListener(heard, kind)
    open(path + ".ready", "w").close()
    pyatspi.Registry.start()


def main():
    app_name, words = sys.argv[1], sys.argv[2:]
    if "--then" not in words:
        return run(app_name, words[0], words[1:])
    commands = [[]]
    for word in words:
        if word == "--then":
            commands.append([])
        else:
            commands[-1].append(word)
    for command in commands:
        if command:
            status = run(app_name, command[0], command[1:])
            sys.stdout.flush()
            print("--end %d" % status)
    return 0


def run(app_name, command, args):
    if command == "wait-bus":
        return wait_bus()
    if command == "listen":
        listen(args[0])
        return 0
    app = application(app_name)
    if app is None:
        return 3
    if command == "tree":
        tree(app)
        return 0
    target = find(app, args[0], args[1])
    if target is None:
        return 3
    if command == "act":
        return 0 if target.queryAction().doAction(0) else 4
    if command == "text":
        text = target.queryText()
        selection = text.getSelection(0) if text.getNSelections() > 0 else (text.caretOffset,) * 2
        print("%s|%d|%d|%d" % (text.getText(0, -1), text.caretOffset, selection[0], selection[1]))
        return 0
    if command == "settext":
        return 0 if target.queryEditableText().setTextContents(args[2]) else 4
    if command == "insert":
        editable = target.queryEditableText()
        return 0 if editable.insertText(int(args[2]), args[3], len(args[3].encode())) else 4
    if command == "copy":
        return 0 if target.queryEditableText().copyText(int(args[2]), int(args[3])) is not False else 4
    if command == "cut":
        return 0 if target.queryEditableText().cutText(int(args[2]), int(args[3])) else 4
    if command == "paste":
        return 0 if target.queryEditableText().pasteText(int(args[2])) else 4
    if command == "caret":
        return 0 if target.queryText().setCaretOffset(int(args[2])) else 4
    if command == "extents":
        import pyatspi
        box = target.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        print("%d %d %d %d" % (box.x, box.y, box.width, box.height))
        return 0
    if command in ("charextents", "rangeextents", "offsetat"):
        import pyatspi
        coords = pyatspi.DESKTOP_COORDS if args[-1] == "screen" else pyatspi.WINDOW_COORDS
        text = target.queryText()
        if command == "offsetat":
            print(text.getOffsetAtPoint(int(args[2]), int(args[3]), coords))
            return 0
        if command == "charextents":
            box = text.getCharacterExtents(int(args[2]), coords)
        else:
            box = text.getRangeExtents(int(args[2]), int(args[3]), coords)
        print("%d %d %d %d" % tuple(box))
        return 0
    if command == "attributes":
        text = target.queryText()
        run, start, end = text.getAttributeRun(int(args[2]), False)
        print("run|%d|%d" % (start, end))
        for pair in sorted(run):
            print(pair)
        for pair in sorted(text.getDefaultAttributes().split(";")):
            print("default|" + pair)
        return 0
    if command == "string":
        import pyatspi
        granularity = {"char": pyatspi.TEXT_GRANULARITY_CHAR, "word": pyatspi.TEXT_GRANULARITY_WORD,
                       "line": pyatspi.TEXT_GRANULARITY_LINE}[args[3]]
        found, start, end = target.queryText().getStringAtOffset(int(args[2]), granularity)
        print("%d|%d|%s" % (start, end, found))
        return 0
    if command == "focus":
        return 0 if target.queryComponent().grabFocus() else 4
    print("unknown command " + command, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
