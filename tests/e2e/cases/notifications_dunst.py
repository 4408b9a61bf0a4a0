"""With dunst as the desktop's notification daemon, a notification shows the page's title and
body as plain text, even where they look like markup, under the application identifier."""

from harness.dunst import Dunst
from harness.program_files import IDENTIFIER


def run(session, program):
    session.host.root_page = "notification_markup.html"
    with Dunst(session) as dunst:
        app = session.start(program)
        window = app.wait_window()
        assert session.host.wait_result("notified") == {"ok": {"shown": True, "sound": False}}
        session.screenshot("dunst")

        shown = dunst.history()
        assert len(shown) == 1, shown
        assert shown[0]["appname"] == IDENTIFIER, shown
        assert shown[0]["summary"] == "Build <3 & done", shown
        # dunst reads the body as markup, so it arrives escaped and shows as written.
        assert shown[0]["body"] == "a &lt; b &amp; &lt;i&gt;c&lt;/i&gt;", shown

        session.close(window)
        assert app.wait_exit() == 0
