"""An update offered by the feed, accepted with "Restart now": the installed executable is
replaced by the signed download, and the same process restarts from it with the same
arguments and loads its page again."""

import os

from harness.installed_copy import (failure_records, file_identity, install_copy, press,
                                    prompt_windows, start_with_feed, wait_prompt)
from harness.session import wait_until
from harness.update_feed import UpdateFeed


def command_line(pid):
    with open(f"/proc/{pid}/cmdline", "rb") as f:
        return f.read()


def run(session, program):
    copy = install_copy(session, program)
    with UpdateFeed(session, program, os.path.join(session.output_dir, "feed")) as feed:
        app = start_with_feed(session, copy, feed)
        before = file_identity(copy)
        arguments = command_line(app.pid)
        window = wait_prompt(session, app)
        pages = len(session.host.requests_for("/"))

        press(session, window, "Return")
        wait_until(lambda: file_identity(copy) != before, 15, "the executable to be replaced")
        # The restarted program checks the feed again on its own schedule; only what came
        # before the replacement belongs to this update.
        assert feed.requests == ["/latest.json", "/installer"], feed.requests
        with open(copy, "rb") as f:
            assert f.read() == feed.installer, "the executable is not the signed download"
        wait_until(lambda: len(session.host.requests_for("/")) > pages, 20,
                   "the restarted program to load its page again")

        assert app.process.poll() is None, "the program ended instead of restarting"
        assert os.stat(f"/proc/{app.pid}/exe").st_ino == os.stat(copy).st_ino, \
            "the running process is not the new executable"
        assert command_line(app.pid) == arguments
        assert os.access(copy, os.X_OK)
        app.wait_window()
        assert not prompt_windows(session)
        assert not failure_records(app), failure_records(app)
        session.screenshot("restarted")
