"""An update offered by the feed, put off with "Later": the prompt goes away, nothing is
replaced and the program keeps running without restarting."""

import os
import time

from harness.installed_copy import (failure_records, file_identity, install_copy, press,
                                    prompt_windows, start_with_feed, wait_prompt)
from harness.session import wait_until
from harness.update_feed import UpdateFeed


def run(session, program):
    copy = install_copy(session, program)
    with UpdateFeed(session, program, os.path.join(session.output_dir, "feed")) as feed:
        app = start_with_feed(session, copy, feed)
        before = file_identity(copy)
        window = wait_prompt(session, app)
        pages = len(session.host.requests_for("/"))

        # The focus starts on "Restart now"; Tab moves it to "Later".
        press(session, window, "Tab", "space")
        wait_until(lambda: not prompt_windows(session), 10, "the prompt to close")
        time.sleep(2)

        assert app.process.poll() is None, "the program ended"
        assert file_identity(copy) == before, "the executable was replaced"
        assert os.stat(f"/proc/{app.pid}/exe").st_ino == before[0]
        assert len(session.host.requests_for("/")) == pages, "the program restarted"
        assert app.windows(), "the main window went away"
        assert feed.requests == ["/latest.json", "/installer"], feed.requests
        assert not failure_records(app), failure_records(app)
