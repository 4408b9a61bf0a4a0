"""The private runtime folder (XDG_RUNTIME_DIR) of a test desktop. Whatever lands there becomes a
Unix socket address, which holds 107 bytes of path: the web engine's sandbox binds its D-Bus and
accessibility proxies there and the program its hand-over socket. So it never lives under the
build tree, whose depth is the clone's, but in a short folder of its own under /tmp."""

import os
import shutil
import tempfile
import time

from harness.program_files import IDENTIFIER

SOCKET_PATH_LIMIT = 107
PARENT = "/tmp"
# The longest socket names made under the folder: the engine's accessibility bus proxy
# (its session bus proxy is one byte shorter) and the program's hand-over socket.
SOCKET_NAMES = ("webkitgtk/a11y-proxy-XXXXXX", f"{IDENTIFIER}-siw.sock")


def socket_path_errors(folder):
    """What would not fit in a socket address under the folder; empty when everything fits."""
    errors = []
    for name in SOCKET_NAMES:
        path = os.path.join(folder, name)
        if len(path.encode()) > SOCKET_PATH_LIMIT:
            errors.append(f"{path} has {len(path.encode())} bytes, more than a socket address "
                          f"holds ({SOCKET_PATH_LIMIT})")
    return errors


def make_runtime_folder():
    """A new private folder (mode 0700) under /tmp; fails with the reason when the sockets made
    in it would not fit."""
    folder = tempfile.mkdtemp(prefix="ostrel-", dir=PARENT)
    errors = socket_path_errors(folder)
    if errors:
        os.rmdir(folder)
        raise RuntimeError("the private runtime folder of a test desktop is too deep: "
                           + "; ".join(errors))
    return folder


def remove_runtime_folder(folder):
    """The engine's helpers may still be removing their sockets for a moment after the program
    ended, so the folder is removed again until it is gone."""
    for _ in range(20):
        shutil.rmtree(folder, ignore_errors=True)
        if not os.path.exists(folder):
            return
        time.sleep(0.1)
