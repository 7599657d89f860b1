#!/usr/bin/python3
"""Covers a part of the screen with a red window until a file appears.

Usage: cover_window.py DISPLAY X Y WIDTH HEIGHT GO_FILE

The window is override-redirect, so no window manager moves or frames it;
once GO_FILE exists it goes, and what was under it is exposed again.
Needs python3-xlib.
"""
import os
import sys
import time

from Xlib import display as xdisplay


def main():
    if len(sys.argv) != 7:
        sys.exit(__doc__)
    connection = xdisplay.Display(sys.argv[1])
    x, y, width, height = (int(value) for value in sys.argv[2:6])
    screen = connection.screen()
    red = screen.default_colormap.alloc_color(65535, 0, 0).pixel
    cover = screen.root.create_window(x, y, width, height, 0, screen.root_depth,
                                      override_redirect=True, background_pixel=red)
    cover.map()
    connection.sync()
    while not os.path.exists(sys.argv[6]):
        time.sleep(0.05)
    cover.destroy()
    connection.sync()


if __name__ == "__main__":
    main()
