"""Inside a popup, as a sign-in popup needs it: only the context-menu script runs (no desktop
marker, no link-click script, no page bridge); it answers its opener through window.opener;
its own window request opens a plain window; a link to another origin navigates the popup
itself, and none of it reaches the system's handlers."""

import time

from harness.default_handler import DefaultHandler
from harness.desktop_actions import click
from harness.page_calls import PAGE_DEADLINE, cross_origin_host
from harness.session import wait_until


def click_in(session, window, point):
    """A real click at a point of a decorated window's page: relative to the window itself,
    inside the window manager's frame."""
    session.x("xdotool", "mousemove", "--window", str(window), str(int(point["x"])),
              str(int(point["y"])), "click", "1")


def run(session, program):
    handler = DefaultHandler(session, ["x-scheme-handler/https", "x-scheme-handler/mailto"])
    session.host.root_page = "links/popup_opener.html"
    with cross_origin_host(session) as cross:
        app = session.start(program)
        main = app.wait_window(PAGE_DEADLINE)
        click(session, main, session.host.wait_result("layout", PAGE_DEADLINE))
        popup = app.wait_new_window([main], "the popup")

        report = session.host.wait_result("popup", PAGE_DEADLINE)
        assert (report["desktop"], report["shell"]) == ("undefined", "undefined"), report
        assert report["contextMenuCancelled"] is True, report
        assert report["linkClickCancelled"] is False and report["opened"] == [], report
        answer = session.host.wait_result("from-popup")
        assert answer == {"data": {"signedIn": True}, "origin": session.url("/").rstrip("/")}, \
            answer

        click_in(session, popup, report["rects"]["child"])
        assert session.host.wait_result("child-opened") == {"handle": True}
        child = app.wait_new_window([main, popup], "the popup's own window")
        arrived = session.host.wait_result("arrived")
        assert arrived == {"via": "popup-child", "framed": False}, arrived
        session.screenshot("popup-and-its-window")
        session.close(child)
        wait_until(lambda: child not in app.windows(), 10, "the popup's window to close")

        click_in(session, popup, report["rects"]["elsewhere"])
        arrived = cross.wait_result("arrived", PAGE_DEADLINE)
        assert arrived == {"via": "popup-link", "framed": False}, arrived
        session.screenshot("popup-navigated")

        time.sleep(1)
        assert handler.urls() == [], handler.starts()
        assert sorted(app.windows()) == sorted([main, popup]), app.windows()
        session.close(popup)
        session.close(main)
        assert app.wait_exit() == 0
