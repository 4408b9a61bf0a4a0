"""Real right-clicks: the context menu is suppressed on plain content and on
contenteditable="false", and left alone in inputs, text areas and editable elements."""

from harness.session import wait_until

EXPECTED_PREVENTED = {
    "paragraph": True,
    "input": False,
    "textarea": False,
    "editable-empty": False,
    "inside-editable": False,
    "editable-false": True,
}


def run(session, program):
    session.host.root_page = "context_menu.html"
    app = session.start(program)
    window = app.wait_window()
    layout = session.host.wait_result("layout")
    left, top = session.content_offset(window)
    for target, prevented in EXPECTED_PREVENTED.items():
        centre = layout["centres"][target]
        session.x("xdotool", "mousemove", "--window", str(window), str(left + centre["x"]),
                  str(top + centre["y"]), "click", "3")
        result = session.host.wait_result(f"contextmenu-{target}")
        assert result == {"prevented": prevented}, (target, result)
        if not prevented:
            # The engine's own menu is open now; it closes before the next click.
            session.screenshot(f"menu-{target}")
            session.x("xdotool", "key", "Escape")
            wait_for_single_window(app)
    session.close(window)
    assert app.wait_exit() == 0


def wait_for_single_window(app):
    wait_until(lambda: len(app.windows()) == 1, 5, "the context menu to close")
