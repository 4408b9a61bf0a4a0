"""Pointer clicks on page elements and the window manager's idea of the active window."""

import re


def click(session, window, point, modifier=None):
    """A real primary click at a point of the window's page (CSS pixels, scale 1), optionally
    with a modifier key ("ctrl", "shift") held."""
    origin_x, origin_y = session.content_origin(window)
    command = ["xdotool", "mousemove", str(int(origin_x + point["x"])),
               str(int(origin_y + point["y"]))]
    if modifier:
        command += ["keydown", modifier]
    command += ["click", "1"]
    if modifier:
        command += ["keyup", modifier]
    session.x(*command)


def active_window(session):
    """The X window the window manager calls active, or None."""
    found = re.search(r"window id # (0x[0-9a-f]+)",
                      session.x("xprop", "-root", "_NET_ACTIVE_WINDOW", check=False))
    return int(found.group(1), 16) if found else None


def window_title(session, window):
    """The window's _NET_WM_NAME text; "" when it is empty or unset."""
    value = session.prop(window, "_NET_WM_NAME")
    found = re.search(r'= "(.*)"$', value)
    return found.group(1) if found else ""


def is_minimized(session, window):
    return "_NET_WM_STATE_HIDDEN" in session.net_wm_state(window)
