"""A popup window of the program, though its page is of the hosted origin, is refused every
command."""

from harness.page_calls import PAGE_DEADLINE

KEYS = ["desktop_notify", "ai_bridge_info", "plugin:event|listen",
        "plugin:window|start_dragging", "plugin:app|version"]


def run(session, program):
    session.host.root_page = "page_calls/popup_opener.html"
    app = session.start(program)
    main = app.wait_window(PAGE_DEADLINE)
    button = session.host.wait_result("layout", PAGE_DEADLINE)

    x, y = session.content_origin(main)
    session.x("xdotool", "mousemove", str(int(x + button["x"])), str(int(y + button["y"])),
              "click", "1")
    popup = app.wait_new_window([main], "the popup window")
    found = session.host.wait_result("popup", PAGE_DEADLINE)
    assert found == {key: {"status": 403, "value": f"Command {key} not allowed by ACL"}
                     for key in KEYS}, found
    session.screenshot("popup")

    session.close(popup)
    session.close(main)
    assert app.wait_exit() == 0
