"""A plain X window of the test's own that takes the focus away from the program."""

import ctypes
import ctypes.util

_xlib = ctypes.CDLL(ctypes.util.find_library("X11"))
_xlib.XOpenDisplay.restype = ctypes.c_void_p
_xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
_xlib.XDefaultRootWindow.restype = ctypes.c_ulong
_xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_xlib.XCreateSimpleWindow.restype = ctypes.c_ulong
_xlib.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                      ctypes.c_uint, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong,
                                      ctypes.c_ulong]
_xlib.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
_xlib.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
_xlib.XFlush.argtypes = [ctypes.c_void_p]
_xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]


class FocusWindow:
    """Maps a small window; activate() gives it the focus through the window manager."""

    def __init__(self, session):
        self._session = session
        self._display = _xlib.XOpenDisplay(session.display.encode())
        if not self._display:
            raise RuntimeError(f"cannot open display {session.display}")
        root = _xlib.XDefaultRootWindow(self._display)
        self.window = _xlib.XCreateSimpleWindow(self._display, root, 0, 0, 200, 100, 0, 0, 0)
        _xlib.XMapWindow(self._display, self.window)
        _xlib.XFlush(self._display)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        _xlib.XDestroyWindow(self._display, self.window)
        _xlib.XCloseDisplay(self._display)

    def activate(self):
        self._session.x("xdotool", "windowactivate", "--sync", str(self.window))
