"""Closing the main window while a popup is open does not end the program; a later start
then has no visible effect; the program ends when the popup closes."""

import time

from harness.desktop_actions import click
from harness.session import wait_until


def run(session, program):
    session.host.root_page = "links/new_windows.html"
    app = session.start(program)
    main = app.wait_window()
    at = session.host.wait_result("layout")["rects"]
    click(session, main, at["sized"])
    popup = app.wait_new_window([main], "the popup")
    session.host.wait_result("popup")

    session.close(main)
    wait_until(lambda: app.windows() == [popup], 10, "only the popup to be left")
    time.sleep(1)
    assert app.process.poll() is None, "the program ended with a popup still open"

    loads = len(session.host.requests_for("/"))
    later = session.start(program, "ostrel://x?late=1")
    assert later.wait_exit(15) == 0
    time.sleep(1)
    assert app.windows() == [popup]
    assert len(session.host.requests_for("/")) == loads
    session.screenshot("popup-alone")

    session.close(popup)
    assert app.wait_exit() == 0
