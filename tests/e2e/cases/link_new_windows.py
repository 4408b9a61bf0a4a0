"""New-window policy with real clicks: sized requests become popup windows of that size whose
title follows the page (empty included); a hosted-origin request without a size calls the
page hook, or navigates without it; other origins go to the default browser; the opener's link
script takes over _blank and Ctrl-clicked in-app and mailto links, and its call is refused, so
nothing opens."""

import time

from harness.default_handler import DefaultHandler
from harness.desktop_actions import click, window_title
from harness.session import wait_until

OPEN_URL = "plugin:opener|open_url"


def link_click(session, link_id):
    return session.host.wait_result_matching("link-click", lambda v: v["id"] == link_id,
                                              f"the click on {link_id}")


def run(session, program):
    handler = DefaultHandler(session, ["x-scheme-handler/https", "x-scheme-handler/mailto"])
    session.host.root_page = "links/new_windows.html"
    app = session.start(program)
    main = app.wait_window()
    layout = session.host.wait_result("layout")
    assert layout["bridge"], layout
    at = layout["rects"]
    # The gate refuses the opener's command to the hosted page.
    direct = session.host.wait_result("direct-call")
    assert direct == {"error": f"Command {OPEN_URL} not allowed by ACL"}, direct

    # Sized: a popup of the requested inner size; its title follows the page's, then empties.
    click(session, main, at["sized"])
    first = app.wait_new_window([main], "the first popup")
    report = session.host.wait_result_matching("popup", lambda v: v["n"] == "1", "popup 1")
    assert report == {"n": "1", "width": 500, "height": 400, "hasOpener": True}, report
    assert session.size(first) == (500, 400)
    wait_until(lambda: window_title(session, first) == "Popup 1", 10, "the popup's page title")
    session.host.wait_result_matching("emptied", lambda v: v["n"] == "1", "popup 1's empty title")
    wait_until(lambda: window_title(session, first) == "", 10, "an empty popup title")
    session.screenshot("first-popup")
    session.close(first)
    wait_until(lambda: first not in app.windows(), 10, "the first popup to close")

    # A second sized request with a position: another popup, where it was asked to be.
    click(session, main, at["sized-again"])
    second = app.wait_new_window([main, first], "the second popup")
    report = session.host.wait_result_matching("popup", lambda v: v["n"] == "2", "popup 2")
    assert (report["width"], report["height"]) == (420, 300), report
    x, y, width, height = session.geometry(second)
    assert (width, height) == (420, 300), (x, y, width, height)
    assert 50 <= x <= 70 and 60 <= y <= 110, (x, y)
    session.screenshot("second-popup")
    session.close(second)
    wait_until(lambda: second not in app.windows(), 10, "the second popup to close")

    # A position without a size is no popup: the hosted URL goes to the page hook.
    click(session, main, at["position-hosted"])
    tab = session.host.wait_result("tab")
    assert tab == {"url": session.url("/links/landing.html?via=position")}, tab

    # Other origins go to the default browser, from window.open and from _blank links.
    click(session, main, at["elsewhere"])
    handler.wait_url("https://elsewhere.invalid/from-window-open")
    click(session, main, at["blank-elsewhere"])
    handler.wait_url("https://elsewhere.invalid/from-link")
    assert link_click(session, "blank-elsewhere")["cancelled"]

    # In-app _blank, Ctrl-clicked in-app and _blank mailto links: the opener's script cancels
    # them and its call is refused (as the direct call above was), so nothing opens.
    click(session, main, at["blank-in-app"])
    click(session, main, at["ctrl-in-app"], modifier="ctrl")
    click(session, main, at["mailto-blank"])
    for link_id in ("blank-in-app", "ctrl-in-app", "mailto-blank"):
        assert link_click(session, link_id)["cancelled"], link_id

    # A plain mailto link navigates; the policy hands it to the default handler.
    click(session, main, at["mailto"])
    handler.wait_url("mailto:plain@example.test")
    assert not link_click(session, "mailto")["cancelled"]

    time.sleep(1)
    assert app.windows() == [main], app.windows()
    assert handler.urls() == ["https://elsewhere.invalid/from-window-open",
                              "https://elsewhere.invalid/from-link",
                              "mailto:plain@example.test"], handler.starts()
    assert not session.host.requests_for("/links/landing.html"), \
        session.host.requests_for("/links/landing.html")
    assert "landing" not in session.host.results
    assert len(session.host.results["tab"]) == 1, session.host.results["tab"]

    # Without the hook, a hosted-origin request navigates the main window.
    click(session, main, at["hosted-no-hook"])
    landing = session.host.wait_result("landing")
    assert landing == {"href": session.url("/links/landing.html?via=navigate"),
                       "opened": False}, landing
    assert app.windows() == [main]

    session.close(main)
    assert app.wait_exit() == 0
