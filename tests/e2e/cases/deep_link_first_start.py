"""A first start with a deep link opens it once the main window exists, also when the
socket of a crashed earlier instance is still there."""

import os
import signal

from harness.program_files import IDENTIFIER


def run(session, program):
    session.host.root_page = "deep_links/main.html"
    crashed = session.start(program)
    crashed.wait_window()
    session.host.wait_result("shown")
    socket = os.path.join(session.runtime, f"{IDENTIFIER}-siw.sock")
    assert os.path.exists(socket)
    os.killpg(crashed.pid, signal.SIGKILL)
    crashed.wait_exit()
    assert os.path.exists(socket), "the crashed instance's socket should still be there"

    session.host.clear_results()
    app = session.start(program, "ostrel://x?first=1#f")
    window = app.wait_window()
    shown = session.host.wait_result_matching(
        "shown", lambda v: (v["search"], v["hash"]) == ("?first=1", "#f"), "the start-up link")
    assert shown["how"] == "load", shown
    session.screenshot("first-start-link")

    session.close(window)
    assert app.wait_exit() == 0
