"""Sockets fit wherever the clone lies: every private desktop of the tests keeps its runtime
folder short, under /tmp, and the program, given a runtime folder too deep for the sockets made
in it, ends at start with an error that names the folder and the limit, and shows no window."""

import os
import shutil
import subprocess
import tempfile

from harness.program_files import IDENTIFIER
from harness.runtime_folder import socket_path_errors

GUI_SESSION = os.path.join(os.path.dirname(__file__), "..", "..", "support", "gui_session.sh")
FATAL_EXIT_CODE = 101


def check_short(folder, whose):
    errors = socket_path_errors(folder)
    assert not errors, f"{whose} runtime folder cannot hold its sockets: {'; '.join(errors)}"


def gui_session_runtime(session):
    result = subprocess.run([GUI_SESSION, "--no-wm", "printenv", "XDG_RUNTIME_DIR"],
                            env=session.base_env(), capture_output=True, text=True, check=True,
                            timeout=60)
    return result.stdout.strip()


def folder_of_length(parent, length):
    folder = parent + "/" + "d" * (length - len(parent) - 1)
    os.makedirs(folder, mode=0o700)
    return folder


def run(session, program):
    check_short(session.env()["XDG_RUNTIME_DIR"], "the end-to-end harness's")
    check_short(gui_session_runtime(session), "gui_session.sh's")

    parent = tempfile.mkdtemp(dir="/tmp")
    try:
        engine_error = ("is too deep for the web engine's sandbox: its path has {} bytes, and "
                        "the sockets the engine makes there fit in a socket address (107 bytes) "
                        "only if it has at most 79; set XDG_RUNTIME_DIR to a shorter folder")
        handover_error = (f"running without the second-instance guard: {{}}/{IDENTIFIER}-siw.sock: "
                          "the path is too long for a socket address")
        # 80 bytes: the hand-over socket would still fit, the engine's proxies would not.
        for length, warnings in [(80, []), (120, [handover_error])]:
            folder = folder_of_length(parent, length)
            app = session.start(program, extra_env={"XDG_RUNTIME_DIR": folder,
                                                    "OSTREL_LOG": "warn"})
            assert app.wait_exit(30) == FATAL_EXIT_CODE, app.log()
            log = app.log()
            assert f"{folder} {engine_error.format(length)}" in log, log
            assert all(warning.format(folder) in log for warning in warnings), log
            assert "ERROR" not in log, log
    finally:
        shutil.rmtree(parent, ignore_errors=True)
