"""The page-drawn title bar works through its page calls: pressing on the bar and moving the
pointer moves the window by as much; its buttons maximise and restore, minimise and close the
window."""

import time

from harness.page_calls import PAGE_DEADLINE
from harness.session import wait_until

MAXIMIZED = "_NET_WM_STATE_MAXIMIZED_VERT"
HIDDEN = "_NET_WM_STATE_HIDDEN"


def click(session, window, point):
    x, y = session.content_origin(window)
    session.x("xdotool", "mousemove", str(int(x + point["x"])), str(int(y + point["y"])),
              "click", "1")


def run(session, program):
    session.host.root_page = "page_calls/title_bar.html"
    app = session.start(program)
    window = app.wait_window(PAGE_DEADLINE)
    layout = session.host.wait_result("layout", PAGE_DEADLINE)

    # Press on the bar, move while the button is held, release: the window follows.
    before = session.geometry(window)
    x, y = session.content_origin(window)
    start = (int(x + layout["bar"]["x"]), int(y + layout["bar"]["y"]))
    session.x("xdotool", "mousemove", str(start[0]), str(start[1]), "mousedown", "1")
    # The move starts once the page's call is answered, while the button is still down.
    assert session.host.wait_result("dragging", PAGE_DEADLINE) == {"ok": True, "value": None}
    # Up and to the left, clear of the screen edges, which hold a moving window back.
    for step in range(1, 11):
        session.x("xdotool", "mousemove", str(start[0] - 15 * step), str(start[1] - 8 * step))
        time.sleep(0.05)
    session.x("xdotool", "mouseup", "1")
    moved = session.wait_geometry(window, lambda g: g[:2] == (before[0] - 150, before[1] - 80),
                                  "the window to follow the pointer")
    assert moved[2:] == before[2:], (before, moved)
    session.screenshot("dragged")

    click(session, window, layout["maximize"])
    maximized = session.host.wait_result("maximize", PAGE_DEADLINE)
    assert maximized == {"answer": {"ok": True, "value": None}, "maximized": True, "seen": True,
                         "fullscreen": {"ok": True, "value": False}}, maximized
    wait_until(lambda: MAXIMIZED in session.net_wm_state(window), 10, "a maximised window")
    session.screenshot("maximized")
    session.host.clear_results()
    click(session, window, layout["maximize"])
    restored = session.host.wait_result("maximize", PAGE_DEADLINE)
    assert restored["seen"] and not restored["maximized"], restored
    session.wait_geometry(window, lambda g: g == moved, "the window back where it was")

    click(session, window, layout["minimize"])
    assert session.host.wait_result("minimize", PAGE_DEADLINE) == {"ok": True, "value": None}
    wait_until(lambda: HIDDEN in session.net_wm_state(window), 10, "a minimised window")
    session.x("xdotool", "windowactivate", "--sync", str(window))
    wait_until(lambda: HIDDEN not in session.net_wm_state(window), 10, "the window back")

    click(session, window, layout["close"])
    assert app.wait_exit() == 0
