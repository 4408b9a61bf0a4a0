"""Navigation policy in the main window: frames and the page go to about:blank, data: and blob:
addresses; mailto: goes to the desktop's default handler while the page stays."""

from harness.default_handler import DefaultHandler


def run(session, program):
    handler = DefaultHandler(session, ["x-scheme-handler/mailto", "text/plain"])
    session.host.root_page = "links/navigation.html"
    app = session.start(program)
    window = app.wait_window()

    frames = session.host.wait_result("frames")
    # A data: document has an opaque origin, so only a frame that got there hides its address.
    assert frames == {"about": "about:blank", "data": "cross-origin", "blob": True}, frames

    handler.wait_url("mailto:ada@example.test?subject=e2e")
    after_mailto = session.host.wait_result("after-mailto")
    assert after_mailto == {"href": session.url("/")}, after_mailto

    # WebKit itself refuses file: addresses from an https page before any policy sees them:
    # the page stays and nothing is started.
    after_file = session.host.wait_result("after-file")
    assert after_file == {"href": session.url("/")}, after_file

    assert session.host.wait_result("blob-top") == "blob:"
    assert handler.urls() == ["mailto:ada@example.test?subject=e2e"], handler.starts()
    session.screenshot("navigation")

    session.close(window)
    assert app.wait_exit() == 0
