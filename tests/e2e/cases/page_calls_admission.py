"""The hosted page in "main", at a deep path with a query and a fragment, calls what the grants
give it and is refused the rest with the key as it sent it; misspelt and wrongly cased keys are
refused by the gate, known but unbuilt commands are not found; a frame of another origin and a
sandboxed frame are refused everything; the command layer's argument refusals reach the page;
a body too large or not JSON is answered and the program goes on."""

from harness.page_calls import PAGE_DEADLINE, cross_origin_host


def ok(value):
    return {"ok": True, "value": value}


def refused(value):
    return {"ok": False, "value": value}


def not_allowed(key):
    return refused(f"Command {key} not allowed by ACL")


BRIDGE_INFO = {"available": False, "event": "ai-bridge-event", "pickFolder": True, "protocol": 1}

ADMISSION = {
    "plugin:window|start_dragging": ok(None),
    "plugin:app|version": ok("0.1.1"),
    "plugin:app|name": ok("Ostrel"),
    "plugin:app|identifier": ok("com.ostrel.app"),
    "plugin:window|is_maximized": ok(False),
    "plugin:window|title": ok("Ostrel"),
    "plugin:window|set_title": not_allowed("plugin:window|set_title"),
    "plugin:opener|open_url": not_allowed("plugin:opener|open_url"),
    "plugin:menu|new": refused("Command plugin:menu|new not found"),
    "plugin:event|emit": refused("Command plugin:event|emit not found"),
    "ai_bridge_calll": not_allowed("ai_bridge_calll"),
    "Ai_bridge_info": not_allowed("Ai_bridge_info"),
    "AI_BRIDGE_INFO": not_allowed("AI_BRIDGE_INFO"),
    "ai_bridge_info ": not_allowed("ai_bridge_info "),
    "plugin:window|Start_dragging": not_allowed("plugin:window|Start_dragging"),
    "ai_bridge_info": ok(BRIDGE_INFO),
    "ai_bridge_call": refused({"code": "unavailable",
                               "message": "The AI agent bridge is missing from this installation"}),
    "ai_bridge_pick_folder": refused("invalid args `title` for command `ai_bridge_pick_folder`: "
                                     "invalid type: integer `5`, expected a string"),
}


def invalid(key, command, reason):
    return refused(f"invalid args `{key}` for command `{command}`: {reason}")


ARGUMENTS = [
    invalid("title", "desktop_notify", "command desktop_notify missing required key title"),
    invalid("body", "desktop_notify", "invalid type: integer `5`, expected a string"),
    invalid("count", "desktop_set_badge", 'invalid type: string "2", expected u32'),
    invalid("count", "desktop_set_badge", "invalid value: integer `4294967296`, expected u32"),
    invalid("count", "desktop_set_badge", "invalid value: integer `-1`, expected u32"),
    invalid("count", "desktop_set_badge", "command desktop_set_badge expected a value for key "
            "count but the IPC call used a bytes payload"),
    invalid("action", "ai_bridge_call", "invalid type: integer `5`, expected a string"),
    invalid("action", "ai_bridge_call", "command ai_bridge_call missing required key action"),
    {"status": 400, "value": "invalid args `count` for command `desktop_set_badge`: "
                             "invalid type: floating point `2.0`, expected u32"},
]

FRAME_KEYS = ["ai_bridge_info", "desktop_notify", "plugin:event|listen", "plugin:app|version",
              "plugin:window|start_dragging"]


def check_frame(found, what):
    assert found["bridge"] == "undefined", (what, found)
    assert found["results"] == {key: {"status": 403, "value": f"Command {key} not allowed by ACL"}
                                for key in FRAME_KEYS}, (what, found)


def run(session, program):
    session.host.root_page = "page_calls/admission.html"
    with cross_origin_host(session) as other:
        app = session.start(program)
        window = app.wait_window(PAGE_DEADLINE)

        admission = session.host.wait_result("admission", PAGE_DEADLINE)
        assert admission["href"] == session.url(
            "/page_calls/admission.html?query=1&second=two#fragment"), admission
        assert admission["results"] == ADMISSION, admission["results"]

        arguments = session.host.wait_result("arguments", PAGE_DEADLINE)
        assert arguments == ARGUMENTS, arguments

        check_frame(other.wait_result("frame", PAGE_DEADLINE), "cross-origin frame")
        check_frame(session.host.wait_result("sandboxed", PAGE_DEADLINE), "sandboxed frame")

        bad = session.host.wait_result("bad-bodies", PAGE_DEADLINE)
        assert bad["huge"] == {"status": 400,
                               "value": "the call's payload is larger than 16777216 bytes"}, bad
        assert bad["notJson"]["status"] == 400, bad
        assert bad["notJson"]["value"].startswith("the call's arguments are not JSON: "), bad
        # Refused before it is known whose it is, so the page may not even read the refusal.
        assert bad["get"] != 200, bad
        assert bad["after"] == ok("0.1.1"), bad
        assert app.process.poll() is None, "the program ended"
        session.screenshot("admission")

        session.close(window)
        assert app.wait_exit() == 0
