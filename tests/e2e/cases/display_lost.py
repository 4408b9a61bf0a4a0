"""The X server goes while the program runs with a companion: the window-state file holds the
main window's size and position as its user last left them and the other labels it held, no
companion remains, the log holds one error record saying the display was lost, and the program
ends with status 1."""

import re

from harness.page_calls import PAGE_DEADLINE, process_alive, program_with_companion
from harness.program_files import read_window_state, window_state_layout, write_window_state_text

SAVED_MAIN = {"width": 1100, "height": 720, "x": 100, "y": 80, "prev_x": 0, "prev_y": 0,
              "maximized": False, "visible": True, "decorated": True, "fullscreen": False}
# A label the program does not track: it is kept as it was read.
OTHER_LABEL = {"width": 640, "height": 480, "x": 7, "y": 8, "prev_x": 9, "prev_y": 10,
               "maximized": False, "visible": False, "decorated": True, "fullscreen": True}

ERROR_RECORD = re.compile(r"^\[\S+ error (\S+) [^\]]*\] (.*)$", re.MULTILINE)


def run(session, program):
    write_window_state_text(session, window_state_layout({"main": SAVED_MAIN,
                                                          "settings": OTHER_LABEL}))
    session.host.root_page = "display_lost.html"
    app = session.start(program_with_companion(session, program),
                        extra_env={"OSTREL_LOG": "error"})
    window = app.wait_window()
    companion = session.host.wait_result("ready", PAGE_DEADLINE)["pid"]
    assert process_alive(companion)

    origin, left = session.move_and_resize(window, 210, 150, 1000, 650)
    # The page sees the new size only after the program has taken in the move and the resize.
    size = session.host.wait_result_matching(
        "size", lambda s: s["width"] == 1000 - 2 * left, "the page to follow the resize")
    session.screenshot("moved-and-resized")
    display = session.display

    session.lose_display()
    status = app.wait_exit()

    assert status == 1, (status, app.log())
    # Stopped and reaped by the program before it ended, not left to end after it.
    assert not process_alive(companion), companion
    table = read_window_state(session)
    main = table["main"]
    assert (main["width"], main["height"]) == (size["width"], size["height"]), (main, size)
    assert (main["x"], main["y"]) == origin, (main, origin)
    assert not main["maximized"] and not main["fullscreen"] and main["visible"], main
    assert table == {"main": main, "settings": OTHER_LABEL}, table
    errors = ERROR_RECORD.findall(app.log())
    assert errors == [("ostrel_shell", f"the display was lost ({display})")], app.log()
