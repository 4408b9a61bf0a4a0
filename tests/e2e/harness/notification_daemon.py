"""The test notification daemon (tests/fixtures/notification_daemon.py) on a session's bus:
what it was sent, one dict per Notify call, by the time the call has returned."""

import json
import os
import subprocess

DAEMON = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "fixtures",
                      "notification_daemon.py")


class NotificationDaemon:
    def __init__(self, session):
        self._record = os.path.join(session.output_dir, "notifications.jsonl")
        self._process = subprocess.Popen(
            ["/usr/bin/python3", DAEMON, "--address", session.env()["DBUS_SESSION_BUS_ADDRESS"],
             "--record", self._record], stdout=subprocess.PIPE,
            stderr=open(os.path.join(session.output_dir, "notification-daemon.log"), "wb"))

    def __enter__(self):
        if self._process.stdout.readline().strip() != b"ready":
            self.__exit__()
            raise RuntimeError("the notification daemon did not start")
        return self

    def __exit__(self, *exc):
        self._process.kill()
        self._process.wait()
        self._process.stdout.close()

    def records(self):
        with open(self._record, encoding="utf-8") as f:
            return [json.loads(line) for line in f]
