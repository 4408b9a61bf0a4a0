"""However the program ends, no companion outlives it: closed by the user (the exit stops the
companion, which ignores the end of its input and reads nothing, by killing it after the
grace), terminated, crashed, killed, or cut off from its display. Each time calls are still
waiting on the companion."""

import os
import signal

from harness.page_calls import PAGE_DEADLINE, process_alive, program_with_companion
from harness.session import wait_until


def close_window(session, app, main):
    session.close(main)


def send(signal_number):
    def end(session, app, main):
        os.kill(app.pid, signal_number)
    return end


def lose_display(session, app, main):
    session.lose_display()


# The display goes last: nothing can start on this desktop after it.
WAYS = [
    ("closed", close_window),
    ("terminated", send(signal.SIGTERM)),
    ("crashed", send(signal.SIGSEGV)),
    ("killed", send(signal.SIGKILL)),
    ("display lost", lose_display),
]


def run(session, program):
    session.host.root_page = "companion_stop.html"
    executable = program_with_companion(session, program)
    for way, end in WAYS:
        session.host.clear_results()
        app = session.start(executable)
        main = app.wait_window()
        ready = session.host.wait_result("ready", PAGE_DEADLINE)
        companion = ready["pid"]
        assert process_alive(companion), way
        assert "failed" not in session.host.results, (way, session.host.results["failed"])

        end(session, app, main)
        status = app.wait_exit(15)
        if way == "closed":
            assert status == 0, status
        wait_until(lambda: not process_alive(companion), 5, f"the companion to be gone ({way})")
        print(f"{way}: the program ended with {status}; its companion is gone")
