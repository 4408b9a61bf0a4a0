"""A moved, resized, then maximised main window comes back maximised at the next start, and
un-maximises to where it was."""

from harness.program_files import read_window_state


def is_maximized(session, window):
    state = session.net_wm_state(window)
    return "_NET_WM_STATE_MAXIMIZED_VERT" in state and "_NET_WM_STATE_MAXIMIZED_HORZ" in state


def run(session, program):
    app = session.start(program)
    window = app.wait_window()
    session.host.wait_result("loaded")
    origin, left = session.move_and_resize(window, 210, 150, 1000, 700)
    size = session.host.wait_result_matching(
        "size", lambda s: s["width"] == 1000 - 2 * left and s["height"] < 800,
        "the page to follow the resize")
    session.maximize(window)
    session.wait_geometry(window, lambda g: g == (0, 0, 1920, 1080), "the maximised window")
    session.screenshot("maximised")
    session.close(window)
    assert app.wait_exit() == 0

    record = read_window_state(session)["main"]
    assert record["maximized"], record
    assert (record["width"], record["height"]) == (size["width"], size["height"]), record
    assert (record["prev_x"], record["prev_y"]) == origin, (record, origin)

    second = session.start(program)
    window = second.wait_window()
    session.wait_geometry(window, lambda g: g == (0, 0, 1920, 1080), "the restored maximised window")
    assert is_maximized(session, window), session.net_wm_state(window)
    session.screenshot("restored")

    session.unmaximize(window)
    session.wait_geometry(window, lambda g: g == (210, 150, 1000, 700),
                          "the size and position from before maximising")
    session.close(window)
    assert second.wait_exit() == 0
