"""Bridge events reach the listening page 1,000 times in order without giving it user
activation; a reloaded page starts without listeners and hears the next events once each; a
call answered after its page reloaded is dropped and the program goes on."""

from harness.page_calls import PAGE_DEADLINE, program_with_companion

NO_ACTIVATION = {"isActive": False, "hasBeenActive": False}


def run(session, program):
    session.host.root_page = "page_calls/events.html"
    app = session.start(program_with_companion(session, program))
    window = app.wait_window(PAGE_DEADLINE)

    first = session.host.wait_result("events", PAGE_DEADLINE)
    assert first["answer"] == {"ok": True, "value": "emitted"}, first["answer"]
    assert first["name"] == "ai-bridge-event", first
    assert first["seen"] == list(range(1000)), first["seen"][:20]
    assert first["activation"] == NO_ACTIVATION, first
    session.host.wait_result("holding", PAGE_DEADLINE)

    after = session.host.wait_result("after-reload", PAGE_DEADLINE)
    assert after == {"answer": {"ok": True, "value": "emitted"},
                     "held": {"ok": True, "value": {"count": 2, "page": "second"}},
                     "seen": ["a", "b", "c"], "activation": NO_ACTIVATION,
                     "name": "ai-bridge-event"}, after
    assert app.process.poll() is None, "the program ended"

    session.close(window)
    assert app.wait_exit() == 0
