"""First start: an undecorated 1280x800 window with a 900x600 minimum; closing it ends the
program with 0 and leaves a window-state file with the one member "main"."""

from harness.program_files import read_window_state


def run(session, program):
    app = session.start(program)
    window = app.wait_window()
    session.host.wait_result("loaded")
    session.wait_geometry(window, lambda g: g[2:] == (1280, 800), "the built-in size 1280x800")

    motif = session.prop(window, "_MOTIF_WM_HINTS").split("=", 1)[1]
    flags, _functions, decorations = (int(v, 16) for v in motif.split(",")[:3])
    assert flags & 0x2 and decorations == 0, f"decorations not off: {motif}"
    assert session.prop(window, "_NET_FRAME_EXTENTS").endswith("= 0, 0, 0, 0")
    assert "program specified minimum size: 900 by 600" in session.prop(window, "WM_NORMAL_HINTS")
    session.screenshot("first-start")

    session.x("xdotool", "windowsize", str(window), "500", "400")
    session.wait_geometry(window, lambda g: g[2:] == (900, 600), "the minimum size 900x600")
    session.x("xdotool", "windowsize", str(window), "1000", "700")
    session.wait_geometry(window, lambda g: g[2:] == (1000, 700), "a size above the minimum")
    x, y, _, _ = session.geometry(window)

    session.close(window)
    assert app.wait_exit() == 0

    table = read_window_state(session)
    assert list(table) == ["main"], table
    record = table["main"]
    assert (record["width"], record["height"]) == (1000, 700), record
    assert (record["x"], record["y"]) == (x, y), (record, x, y)
    assert record["visible"] and record["decorated"], record
    assert not record["maximized"] and not record["fullscreen"], record
