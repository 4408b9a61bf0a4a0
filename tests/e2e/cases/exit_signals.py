"""SIGTERM, SIGINT and SIGHUP end the program as closing its windows does: a popup closes too,
the window-state file holds the main window's last size and position, the companion is
stopped, and the status is 0. A second signal during that exit ends the program at once. A
signal the program was started with ignored (nohup) stays ignored. The companion runs with
none of these signals blocked, ignored or caught."""

import os
import signal
import time

from harness.desktop_actions import click
from harness.page_calls import process_alive, program_with_companion
from harness.program_files import read_window_state, window_state_path
from harness.session import wait_until

# signal, where the main window goes, its size on the screen (at least its minimum, 900x600)
REQUESTS = [
    (signal.SIGTERM, (210, 150), (1000, 700)),
    (signal.SIGINT, (260, 190), (960, 680)),
    (signal.SIGHUP, (310, 230), (1100, 740)),
]
EXIT_SIGNALS = (signal.SIGTERM, signal.SIGINT, signal.SIGHUP)


def signal_sets(pid):
    """The process's blocked, ignored and caught signals, as sets of numbers."""
    sets = {}
    with open(f"/proc/{pid}/status", encoding="utf-8") as f:
        for line in f:
            name, _, value = line.partition(":")
            if name in ("SigBlk", "SigIgn", "SigCgt"):
                mask = int(value.strip(), 16)
                sets[name] = {n for n in range(1, 65) if mask & (1 << (n - 1))}
    return sets


def start(session, executable, page):
    session.host.clear_results()
    session.host.root_page = page
    app = session.start(executable)
    main = app.wait_window()
    report = session.host.wait_result("companion", 60)
    assert process_alive(report["pid"])
    return app, main, report


def place(session, main, position, size):
    """Moves and resizes the main window; the record the program should save for it."""
    session.x("xdotool", "windowmove", str(main), *map(str, position))
    session.wait_geometry(main, lambda g: g[:2] == position, f"the move to {position}")
    origin = session.content_origin(main)
    session.x("xdotool", "windowsize", str(main), *map(str, size))
    session.wait_geometry(main, lambda g: g[2:] == size, f"the resize to {size}")
    left, _ = session.content_offset(main)
    inner = session.host.wait_result_matching(
        "size", lambda s: s["width"] == size[0] - 2 * left and s["height"] < size[1],
        "the page to follow the resize")
    return {"x": origin[0], "y": origin[1], "width": inner["width"], "height": inner["height"]}


def exit_by_each_signal(session, executable):
    for number, position, size in REQUESTS:
        app, main, report = start(session, executable, "exit_signals/plain.html")
        companion = report["pid"]
        if number == signal.SIGTERM:
            sets = signal_sets(companion)
            for kind, members in sets.items():
                assert not members & set(EXIT_SIGNALS), (kind, sorted(members))
        expected = place(session, main, position, size)
        click(session, main, report["popup"])
        wait_until(lambda: len(app.windows()) == 2, 20, "the page's popup")
        session.screenshot(f"before-{number.name}")

        os.kill(app.pid, number)
        assert app.wait_exit() == 0, f"{number.name}: the program did not end with 0"
        record = read_window_state(session)["main"]
        got = {key: record[key] for key in expected}
        assert got == expected, (number.name, got, expected)
        assert not process_alive(companion), f"{number.name}: the companion outlived the program"


def second_signal_ends_at_once(session, executable):
    # The companion ignores the end of its input: the exit waits 3 s for it after writing
    # the window-state file, and the second signal comes in that wait.
    app, _, _ = start(session, executable, "exit_signals/stubborn.html")
    if os.path.exists(window_state_path(session)):
        os.remove(window_state_path(session))
    os.kill(app.pid, signal.SIGTERM)
    wait_until(lambda: os.path.exists(window_state_path(session)), 15,
               "the exit to write the window state")
    os.kill(app.pid, signal.SIGTERM)
    assert app.wait_exit() == -signal.SIGTERM


def ignored_hangup_stays_ignored(session, executable):
    previous = signal.signal(signal.SIGHUP, signal.SIG_IGN)
    try:
        app, main, report = start(session, executable, "exit_signals/plain.html")
    finally:
        signal.signal(signal.SIGHUP, previous)
    os.kill(app.pid, signal.SIGHUP)
    # Had the program heard it, its window would be gone well within this time.
    time.sleep(2)
    assert app.process.poll() is None and app.windows() == [main]
    os.kill(app.pid, signal.SIGTERM)
    assert app.wait_exit() == 0
    assert not process_alive(report["pid"])


def run(session, program):
    executable = program_with_companion(session, program)
    exit_by_each_signal(session, executable)
    second_signal_ends_at_once(session, executable)
    ignored_hangup_stays_ignored(session, executable)
