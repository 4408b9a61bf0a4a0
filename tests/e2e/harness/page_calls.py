"""What the page-call cases share: the other origins their pages reach, a program folder with
the test companion installed beside the program as its agent bridge, and whether a process
(such as that companion) still runs."""

import os
import shutil

from harness.test_host import TestHost

# The test pages compute the same ports (tests/fixtures/pages/page_calls/calls.js): the same
# host name, so the test build's certificate covers the https one too.
CROSS_ORIGIN_PORT_OFFSET = 100
HTTP_PORT_OFFSET = 101

# How long a case waits for a page's report: generous, as a busy machine can be slow to start
# the engine; the waits end as soon as the report is there.
PAGE_DEADLINE = 60


def cross_origin_host(session):
    """A second https origin: the test host's address on another port."""
    return TestHost("127.0.0.1", session.port + CROSS_ORIGIN_PORT_OFFSET, session.cert,
                    session.key, session.pages_dir)


def http_host(session):
    """The test host's address over plain http, on another port."""
    return TestHost("127.0.0.1", session.port + HTTP_PORT_OFFSET, None, None, session.pages_dir)


def program_with_companion(session, program):
    """A copy of the program with its icons and, as ostrel-agent-bridge, the test companion
    that the build makes beside the test fixtures; the program finds its bridge beside
    itself."""
    build = os.path.dirname(os.path.dirname(os.path.abspath(program)))
    companion = os.path.join(build, "tests", "fixtures", "companion", "test_companion")
    assert os.path.isfile(companion), f"build the test companion first: {companion}"
    folder = os.path.join(session.output_dir, "program")
    os.makedirs(folder)
    copy = os.path.join(folder, os.path.basename(program))
    shutil.copy2(program, copy)
    shutil.copytree(os.path.join(os.path.dirname(program), "icons"),
                    os.path.join(folder, "icons"))
    shutil.copy2(companion, os.path.join(folder, "ostrel-agent-bridge"))
    return copy


def process_alive(pid):
    """True while the process exists and has not ended (a zombie has ended)."""
    try:
        with open(f"/proc/{pid}/stat", encoding="utf-8") as f:
            return f.read().split(") ", 1)[1][0] != "Z"
    except FileNotFoundError:
        return False
