"""A download that does not match its signature: one warn record, no prompt, nothing
replaced, and the program keeps running."""

import os
import time

from harness.installed_copy import (failure_records, file_identity, install_copy,
                                    prompt_windows, start_with_feed)
from harness.session import wait_until
from harness.update_feed import UpdateFeed


def run(session, program):
    copy = install_copy(session, program)
    feed_folder = os.path.join(session.output_dir, "feed")
    with UpdateFeed(session, program, feed_folder, tampered=True) as feed:
        app = start_with_feed(session, copy, feed)
        before = file_identity(copy)
        wait_until(lambda: failure_records(app), 40, "the failed update check")
        time.sleep(2)

        records = failure_records(app)
        assert len(records) == 1, records
        assert " warning " in records[0], records[0]
        assert not prompt_windows(session), "the prompt appeared"
        assert app.process.poll() is None, "the program ended"
        assert file_identity(copy) == before, "the executable was replaced"
        assert feed.requests == ["/latest.json", "/installer"], feed.requests
