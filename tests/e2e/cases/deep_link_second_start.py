"""Deep links and later starts: the scheme is registered for the user at start; a later start
hands its link over and ends with 0 without a window; the running instance shows the hosted
root with the link's query and fragment and comes to the front. A link without query and
fragment, a link of another scheme and two arguments only bring the window to the front.
xdg-open, a link of the scheme inside the page (also one for a new window) and the page's own
window request for such a link, without a click, reach the running instance the same way."""

import os
import time

from harness.desktop_actions import active_window, click, is_minimized
from harness.focus_window import FocusWindow
from harness.program_files import IDENTIFIER
from harness.session import wait_until


def shown(session, search, hash_):
    return session.host.wait_result_matching(
        "shown", lambda v: (v["search"], v["hash"]) == (search, hash_),
        f"the main window to show {search}{hash_}")


def root_requests(session):
    return [r["path"] for r in session.host.requests_for("/")]


def later_start(session, program, *args):
    later = session.start(program, *args)
    assert later.wait_exit(15) == 0, later.log()


def comes_to_front(session, main, other, program, *args):
    """Starts the program again while another window has the focus; the main window must come
    to the front, and the page must not load again."""
    other.activate()
    wait_until(lambda: active_window(session) == other.window, 10, "the other window in front")
    loads = root_requests(session)
    later_start(session, program, *args)
    wait_until(lambda: active_window(session) == main, 10, "the main window in front")
    time.sleep(0.5)
    assert root_requests(session) == loads, (args, root_requests(session))


def run(session, program):
    session.host.root_page = "deep_links/main.html"
    app = session.start(program)
    main = app.wait_window()
    shown(session, "", "")
    layout = session.host.wait_result("layout")

    entry = os.path.join(session.home, ".local/share/applications", f"{IDENTIFIER}.desktop")
    wait_until(lambda: os.path.exists(entry), 10, "the desktop entry")
    with open(entry, encoding="utf-8") as f:
        assert f"Exec={os.path.abspath(program)} %u\n" in f.read()
    # The registration runs beside the start; the default follows the entry within moments.
    wait_until(lambda: session.x("xdg-mime", "query", "default", "x-scheme-handler/ostrel")
               == f"{IDENTIFIER}.desktop\n", 10, "the program as the scheme's default handler")

    with FocusWindow(session) as other:
        other.activate()
        wait_until(lambda: active_window(session) == other.window, 10, "the other window in front")
        later_start(session, program, "ostrel://x/y?a=1#b")
        shown(session, "?a=1", "#b")
        wait_until(lambda: active_window(session) == main, 10, "the main window in front")
        assert root_requests(session)[-1] == "/?a=1"
        session.screenshot("deep-link")

        session.x("xdotool", "windowminimize", str(main))
        wait_until(lambda: is_minimized(session, main), 10, "the main window minimised")
        loads = root_requests(session)
        later_start(session, program, "ostrel://open")
        wait_until(lambda: not is_minimized(session, main) and active_window(session) == main,
                   10, "the main window back in front")
        time.sleep(0.5)
        assert root_requests(session) == loads

        comes_to_front(session, main, other, program, "https://elsewhere.invalid/?a=2")
        comes_to_front(session, main, other, program, "ostrel://x?two=1", "ostrel://y?two=2")
        comes_to_front(session, main, other, program)
        comes_to_front(session, main, other, program, "not a url")

    later_start(session, program, "OSTREL://x?")
    wait_until(lambda: root_requests(session)[-1] == "/?", 10, "the root with an empty query")

    session.x("xdg-open", "ostrel://via-xdg-open?z=9")
    shown(session, "?z=9", "")

    click(session, main, layout["own"])
    shown(session, "?c=3", "#d")
    click(session, main, layout["blank"])
    shown(session, "?e=5", "#f")
    shown(session, "?g=7", "#h")

    session.close(main)
    assert app.wait_exit() == 0
