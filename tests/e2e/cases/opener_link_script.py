"""The system opener's link script in the real engine: which clicks it takes over (target
"_blank", also through the document's base target, or Ctrl/Shift, for http(s), mailto and tel)
and which it leaves alone (other buttons, Meta or Alt held, other schemes)."""

TAKEN = {"blank", "ctrl", "shift", "baseBlank", "mailtoBlank", "telShift"}
LEFT = {"plain", "self", "ctrlMeta", "blankAlt", "blankMiddle", "baseBlankLinkSelf", "telPlain",
        "ownSchemeBlank", "ftpBlank", "javascriptBlank"}


def run(session, program):
    session.host.root_page = "links/opener_script.html"
    app = session.start(program)
    window = app.wait_window()
    decisions = session.host.wait_result("decisions")
    assert decisions == {**{name: True for name in TAKEN}, **{name: False for name in LEFT}}, \
        decisions
    assert not session.host.requests_for("/links/landing.html")
    session.close(window)
    assert app.wait_exit() == 0
