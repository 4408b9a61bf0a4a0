"""The user agent, the desktop marker before the page's first script, and the three scripts
in the top frame only."""

from harness.program_files import USER_AGENT

MARKER = {"platform": "windows", "titleBar": "custom"}


def run(session, program):
    session.host.root_page = "page_scripts.html"
    app = session.start(program)
    top = session.host.wait_result("top")
    frame = session.host.wait_result("frame")
    window = app.wait_window()
    session.screenshot("page-scripts")

    assert top["userAgent"] == USER_AGENT, top
    assert top["markerAtFirstScript"] == MARKER, top
    assert top["probe"] == {"marker": MARKER, "contextMenuCancelled": True,
                            "linkClickCancelled": True,
                            "opened": ["https://elsewhere.invalid/page"]}, top
    assert frame == {"marker": None, "contextMenuCancelled": False,
                     "linkClickCancelled": False, "opened": []}, frame
    for request in session.host.requests:
        assert request["headers"].get("User-Agent") == USER_AGENT, request

    session.close(window)
    assert app.wait_exit() == 0
