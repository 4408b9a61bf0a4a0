"""A window-state file with a record that lacks a member is ignored as a whole, and the next
exit overwrites it."""

from harness.program_files import read_window_state, write_window_state_text

MALFORMED = ('{"main": {"width": 1000, "height": 700, "x": 10, "y": 10, "prev_x": 0, "prev_y": 0,'
             ' "maximized": true, "visible": true, "decorated": true}}')


def run(session, program):
    write_window_state_text(session, MALFORMED)
    app = session.start(program)
    window = app.wait_window()
    session.host.wait_result_matching(
        "size", lambda s: (s["width"], s["height"]) == (1280, 800), "the built-in size")
    assert "MAXIMIZED" not in session.net_wm_state(window)
    session.close(window)
    assert app.wait_exit() == 0

    record = read_window_state(session)["main"]
    assert (record["width"], record["height"]) == (1280, 800), record
    assert not record["maximized"], record
