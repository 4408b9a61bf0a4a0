"""First start: an undecorated window whose page is 1280x800 and cannot be made smaller than
900x600; closing it ends the program with 0 and leaves a window-state file with the one
member "main"."""

from harness.program_files import read_window_state


def size_is(width, height):
    return lambda size: (size["width"], size["height"]) == (width, height)


def run(session, program):
    app = session.start(program)
    window = app.wait_window()
    session.host.wait_result_matching("size", size_is(1280, 800), "the built-in size 1280x800")

    motif = session.prop(window, "_MOTIF_WM_HINTS").split("=", 1)[1]
    flags, _functions, decorations = (int(v, 16) for v in motif.split(",")[:3])
    assert flags & 0x2 and decorations == 0, f"decorations not off: {motif}"
    assert session.prop(window, "_NET_FRAME_EXTENTS").endswith("= 0, 0, 0, 0")
    assert "program specified minimum size" in session.prop(window, "WM_NORMAL_HINTS")
    session.screenshot("first-start")

    session.x("xdotool", "windowsize", str(window), "500", "400")
    session.host.wait_result_matching("size", size_is(900, 600), "the minimum size 900x600")
    session.x("xdotool", "windowsize", str(window), "1100", "800")
    left, _ = session.content_offset(window)
    final = session.host.wait_result_matching(
        "size", lambda s: s["width"] == 1100 - 2 * left and s["height"] > 700,
        "the page to follow the resize")
    origin = session.content_origin(window)

    session.close(window)
    assert app.wait_exit() == 0

    table = read_window_state(session)
    assert list(table) == ["main"], table
    record = table["main"]
    assert (record["width"], record["height"]) == (final["width"], final["height"]), record
    assert (record["x"], record["y"]) == origin, (record, origin)
    assert record["visible"] and record["decorated"], record
    assert not record["maximized"] and not record["fullscreen"], record
