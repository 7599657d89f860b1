#!/usr/bin/python3
"""Lists the windows of a sway session, one a line, from `swaymsg -t get_tree -r`
read on stdin:

    PID X Y WIDTH HEIGHT FOCUSED URGENT SHELL APP_ID TITLE

separated by tabs; X, Y, WIDTH, HEIGHT are the content's rectangle on the
layout (logical units, decorations left out), FOCUSED and URGENT (the
window asks for attention) are 1 or 0, SHELL
xdg_shell or xwayland, APP_ID "-" when there is none."""
import json
import sys


def views(node):
    if node.get("pid") and node.get("type") in ("con", "floating_con"):
        yield node
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        yield from views(child)


def main():
    tree = json.load(sys.stdin)
    for view in views(tree):
        rect, inner = view["rect"], view["window_rect"]
        fields = [view["pid"], rect["x"] + inner["x"], rect["y"] + inner["y"], inner["width"],
                  inner["height"], 1 if view.get("focused") else 0,
                  1 if view.get("urgent") else 0, view.get("shell") or "-",
                  view.get("app_id") or "-", (view.get("name") or "").replace("\t", " ")]
        print("\t".join(str(f) for f in fields))


if __name__ == "__main__":
    main()
