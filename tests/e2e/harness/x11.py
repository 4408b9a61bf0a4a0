"""Window-manager requests that no command-line tool here sends: a polite close and the
_NET_WM_STATE changes. They go through libX11 directly, as a pager or a task bar would."""

import ctypes
import ctypes.util

_CLIENT_MESSAGE = 33
_SUBSTRUCTURE_MASKS = (1 << 19) | (1 << 20)
_NET_WM_STATE_REMOVE = 0
_NET_WM_STATE_ADD = 1


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("client", _ClientMessage), ("pad", ctypes.c_long * 24)]


_xlib = ctypes.CDLL(ctypes.util.find_library("X11"))
_xlib.XOpenDisplay.restype = ctypes.c_void_p
_xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
_xlib.XInternAtom.restype = ctypes.c_ulong
_xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
_xlib.XDefaultRootWindow.restype = ctypes.c_ulong
_xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                             ctypes.POINTER(_Event)]
_xlib.XFlush.argtypes = [ctypes.c_void_p]
_xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]


def _send(display_name, window, message_type, data, to_root):
    display = _xlib.XOpenDisplay(display_name.encode())
    if not display:
        raise RuntimeError(f"cannot open display {display_name}")
    try:
        event = _Event()
        event.client.type = _CLIENT_MESSAGE
        event.client.send_event = 1
        event.client.window = window
        event.client.message_type = _xlib.XInternAtom(display, message_type.encode(), 0)
        event.client.format = 32
        for i, value in enumerate(data):
            event.client.data[i] = (_xlib.XInternAtom(display, value.encode(), 0)
                                    if isinstance(value, str) else value)
        target = _xlib.XDefaultRootWindow(display) if to_root else window
        mask = _SUBSTRUCTURE_MASKS if to_root else 0
        _xlib.XSendEvent(display, target, 0, mask, ctypes.byref(event))
        _xlib.XFlush(display)
    finally:
        _xlib.XCloseDisplay(display)


def request_close(display_name, window):
    """WM_DELETE_WINDOW, as a window manager sends it for the close button."""
    _send(display_name, window, "WM_PROTOCOLS", ["WM_DELETE_WINDOW", 0], to_root=False)


def request_maximize(display_name, window, on=True):
    action = _NET_WM_STATE_ADD if on else _NET_WM_STATE_REMOVE
    _send(display_name, window, "_NET_WM_STATE",
          [action, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ", 1],
          to_root=True)
