"""The hosted host over plain http, shown in the main window, is refused every command."""

from harness.page_calls import HTTP_PORT_OFFSET, PAGE_DEADLINE, http_host

KEYS = ["desktop_notify", "ai_bridge_info", "plugin:event|listen",
        "plugin:window|start_dragging", "plugin:app|version"]


def run(session, program):
    session.host.root_page = "page_calls/http_hop.html"
    with http_host(session) as plain:
        app = session.start(program)
        window = app.wait_window(PAGE_DEADLINE)
        found = plain.wait_result("http", PAGE_DEADLINE)
        assert found["href"] == (f"http://127.0.0.1:{session.port + HTTP_PORT_OFFSET}"
                                 "/page_calls/http.html"), found
        assert found["results"] == {key: {"status": 403,
                                          "value": f"Command {key} not allowed by ACL"}
                                    for key in KEYS}, found
        session.screenshot("http")

        session.close(window)
        assert app.wait_exit() == 0
