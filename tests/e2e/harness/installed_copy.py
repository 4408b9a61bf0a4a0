"""The program as an installed copy that an update may replace, and what the update cases
observe of it. The build's own executable is never the one replaced."""

import hashlib
import os
import shutil
import time

from harness.session import wait_until

PROMPT_TITLE = "Update ready"
CHECK_FAILED = "update check failed: "
# The first check runs this long after the start.
FIRST_CHECK_DELAY = 10


def install_copy(session, program):
    """A copy of the program, with the icons it loads from beside it, in a folder of its own."""
    folder = os.path.join(session.output_dir, "installed")
    os.makedirs(folder)
    copy = os.path.join(folder, os.path.basename(program))
    shutil.copy2(program, copy)
    icons = os.path.join(os.path.dirname(program), "icons")
    if os.path.isdir(icons):
        shutil.copytree(icons, os.path.join(folder, "icons"))
    return copy


def file_identity(path):
    """(inode, SHA-256) of a file: a replacement changes both."""
    with open(path, "rb") as f:
        return os.stat(path).st_ino, hashlib.sha256(f.read()).hexdigest()


def start_with_feed(session, copy, feed):
    app = session.start(copy, extra_env={"OSTREL_UPDATE_URL": feed.url("/latest.json"),
                                         "OSTREL_LOG": "warn"})
    app.started = time.monotonic()
    app.wait_window()
    wait_until(lambda: session.host.requests_for("/"), 15, "the program to load its page")
    return app


def prompt_windows(session):
    found = session.x("xdotool", "search", "--name", f"^{PROMPT_TITLE}$", check=False)
    return found.split()


def wait_prompt(session, app):
    """The prompt's window, after checking that it came with the first check."""
    window = wait_until(lambda: (prompt_windows(session) or [None])[0], FIRST_CHECK_DELAY + 30,
                        f'the "{PROMPT_TITLE}" prompt')
    waited = time.monotonic() - app.started
    assert waited >= FIRST_CHECK_DELAY - 1, f"the prompt came after only {waited:.1f} s"
    session.screenshot("prompt")
    return window


def press(session, window, *keys):
    session.x("xdotool", "windowactivate", "--sync", window, "key", *keys)


def failure_records(app):
    return [line for line in app.log().splitlines() if CHECK_FAILED in line]
