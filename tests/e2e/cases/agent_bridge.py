"""The agent bridge from the page: ai_bridge_info reports the companion only once it lies beside
the executable, ai_bridge_call reaches the test companion and settles with its replies, its
events reach the page's listener as "ai-bridge-event", ai_bridge_pick_folder opens the folder
chooser (chosen, cancelled, untitled), and at exit no companion is left running."""

import json
import os
import time

from harness.page_calls import process_alive, program_with_companion
from harness.session import wait_until

MISSING = {"code": "unavailable",
           "message": "The AI agent bridge is missing from this installation"}
DEFAULT_TITLE = "Choose the folder your AI agent works in"
CANCEL_TITLE = "Ostrel test: cancel me"


def window_title(session, window):
    """The window's title, or None when it has none; xprop writes an empty one as nothing."""
    prop = session.prop(window, "_NET_WM_NAME")
    if "=" not in prop:
        return None
    value = prop.split("=", 1)[1].strip()
    return json.loads(value) if value else ""


def picker_window(session, app, title):
    """The program's visible window with exactly this title."""
    def find():
        for window in app.windows():
            if window_title(session, window) == title:
                return window
        return None
    return wait_until(find, 20, f"a folder chooser titled {title!r}")


def answer(session, window, *keys):
    """Keys, "type:" and a text to type, or "wait" for a second: the chooser resets its
    location entry once a folder it was sent to has loaded."""
    session.x("xdotool", "windowactivate", "--sync", str(window))
    for key in keys:
        if key == "wait":
            time.sleep(1)
        elif key.startswith("type:"):
            session.x("xdotool", "type", "--delay", "20", key[len("type:"):])
        else:
            session.x("xdotool", "key", key)


def run(session, program):
    session.host.root_page = "agent_bridge.html"
    executable = program_with_companion(session, program)
    # Set aside until the page has seen the bridge missing; renaming it back is atomic.
    companion = os.path.join(os.path.dirname(executable), "ostrel-agent-bridge")
    os.rename(companion, companion + ".aside")
    chosen = os.path.join(session.home, "work folder")
    os.makedirs(chosen)

    app = session.start(executable)
    main = app.wait_window()

    missing = session.host.wait_result("missing")
    assert missing == {"info": {"ok": {"available": False, "event": "ai-bridge-event",
                                       "pickFolder": True, "protocol": 1}},
                       "call": {"error": MISSING}}, missing

    os.rename(companion + ".aside", companion)
    installed = session.host.wait_result("installed")
    assert installed == {"ok": {"available": True, "event": "ai-bridge-event",
                                "pickFolder": True, "protocol": 1}}, installed

    calls = session.host.wait_result("calls")
    # The call made while the companion was missing used up id 1.
    assert calls["echo"] == {"ok": {"line": '{"action":"echo","context":{},"id":2,'
                                            '"params":{"a":"","b":[1,{"c":null,"d":"é"}]}}'}}, calls
    assert calls["result"] == {"ok": {"y": [True], "z": 1}}, calls
    assert calls["error"] == {"error": {"code": "busy", "detail": 2}}, calls
    assert calls["errorNull"] == {"error": None}, calls
    assert calls["nothing"] == {"ok": None}, calls
    assert calls["refused"] == {"error": "invalid args `action` for command `ai_bridge_call`: "
                                         "invalid type: integer `3`, expected a string"}, calls
    reported = calls["info"]["ok"]
    # The home folder; no adapters or instructions are installed, so no variables are added.
    assert reported["cwd"] == session.home, reported
    assert reported["env"] == {}, reported
    companion_pid = reported["pid"]
    assert process_alive(companion_pid)

    events = session.host.wait_result("events")
    assert events == {"names": ["ai-bridge-event"] * 3,
                      "payloads": [{"a": 1, "b": 2, "step": 1}, None, "three"]}, events

    assert session.host.wait_result("refusedTitle") == {
        "error": "invalid args `title` for command `ai_bridge_pick_folder`: "
                 "invalid type: integer `5`, expected a string"}

    picker = picker_window(session, app, DEFAULT_TITLE)
    assert session.prop(picker, "WM_TRANSIENT_FOR").endswith(hex(main)), \
        session.prop(picker, "WM_TRANSIENT_FOR")
    session.screenshot("folder-chooser")
    answer(session, picker, "alt+Home", "wait", "ctrl+l", "type:" + chosen, "Return")
    assert session.host.wait_result("picked") == {"ok": chosen}

    picker = picker_window(session, app, CANCEL_TITLE)
    answer(session, picker, "Escape")
    assert session.host.wait_result("cancelled") == {"ok": None}

    picker = picker_window(session, app, "")
    assert picker != main
    answer(session, picker, "Escape")
    assert session.host.wait_result("untitled") == {"ok": None}
    assert "failed" not in session.host.results, session.host.results["failed"]

    session.close(main)
    assert app.wait_exit() == 0
    wait_until(lambda: not process_alive(companion_pid), 5, "the companion to be gone")
