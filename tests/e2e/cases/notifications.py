"""Notifications reach a real notification daemon on the session bus with the trimmed and
shortened title and body; none arrives while the main window has the focus unless forced; the
taskbar attention request sets and clears the window's urgency hint."""

from harness.focus_window import FocusWindow
from harness.notification_daemon import NotificationDaemon
from harness.program_files import IDENTIFIER
from harness.session import wait_until

URGENT = "The urgency hint bit is set"
NOTHING_SHOWN = {"shown": False, "sound": False}


def run(session, program):
    session.host.root_page = "notifications.html"
    with NotificationDaemon(session) as daemon:
        app = session.start(program)
        window = app.wait_window()

        focused = session.host.wait_result("focused")
        assert focused == {"skipped": {"ok": NOTHING_SHOWN}, "forceFalse": {"ok": NOTHING_SHOWN},
                           "forced": {"ok": {"shown": True, "sound": False}},
                           "blankTitle": {"ok": NOTHING_SHOWN}, "badge": {"ok": None}}, focused
        records = daemon.records()
        assert [(r["app_name"], r["summary"], r["body"]) for r in records] == [
            (IDENTIFIER, "Forced", "while focused")], records
        assert records[0]["hints"].get("suppress-sound") is True, records
        assert URGENT not in session.prop(window, "WM_HINTS")

        with FocusWindow(session) as other:
            other.activate()
            unfocused = session.host.wait_result("unfocused")
            assert unfocused == {"shown": {"ok": {"shown": True, "sound": True}},
                                 "blankBody": {"ok": {"shown": True, "sound": False}},
                                 "badge": {"ok": None}}, unfocused
            loud, quiet = daemon.records()[1:]
            assert loud["summary"] == "T" * 119 + "\u2026", loud
            assert loud["body"] == "b" * 399 + "\u2026", loud
            assert loud["hints"].get("sound-name") == "message-new-instant", loud
            assert "suppress-sound" not in loud["hints"], loud
            assert (quiet["summary"], quiet["body"]) == ("Quiet", ""), quiet
            wait_until(lambda: URGENT in session.prop(window, "WM_HINTS"), 5,
                       "the urgency hint to be set")
            session.screenshot("urgent")

            session.x("xdotool", "windowsize", str(window), "1100", "700")
            assert session.host.wait_result("cleared") == {"badge": {"ok": None}}
            wait_until(lambda: URGENT not in session.prop(window, "WM_HINTS"), 5,
                       "the urgency hint to be cleared")

        session.close(window)
        assert app.wait_exit() == 0
        assert len(daemon.records()) == 3
