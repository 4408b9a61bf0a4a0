"""dunst, the desktop's notification daemon, on a session's display and bus, with the
settings it is installed with (the session's home has none of its own); what it showed is read
back with dunstctl."""

import json
import os
import subprocess

from harness.session import wait_until
from harness.timing import scaled


class Dunst:
    def __init__(self, session):
        self._session = session
        self._process = subprocess.Popen(
            ["dunst"], env=session.env(), stdout=subprocess.DEVNULL,
            stderr=open(os.path.join(session.output_dir, "dunst.log"), "wb"))

    def __enter__(self):
        try:
            wait_until(lambda: self._ctl("count", check=False).returncode == 0, 10,
                       "dunst to own the notification service")
        except BaseException:
            self.__exit__()
            raise
        return self

    def __exit__(self, *exc):
        self._process.terminate()
        try:
            self._process.wait(3)
        except subprocess.TimeoutExpired:
            self._process.kill()
            self._process.wait()

    def _ctl(self, *args, check=True):
        return subprocess.run(["dunstctl", *args], env=self._session.env(), capture_output=True,
                              text=True, timeout=scaled(10), check=check)

    def history(self):
        """Every notification shown so far, newest first, as plain name -> value dicts; the
        ones still on screen are closed into the history first."""
        self._ctl("close-all")
        data = json.loads(self._ctl("history").stdout)["data"]
        return [{name: field["data"] for name, field in entry.items()}
                for entry in (data[0] if data else [])]
