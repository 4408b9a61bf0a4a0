"""A stand-in for the desktop's default applications: a desktop entry in the session's
$XDG_DATA_HOME/applications, made the default for the given types in $XDG_CONFIG_HOME/mimeapps.list,
that records every start's arguments."""

import os
import stat

from harness.session import wait_until

DESKTOP_ID = "recorder.desktop"


class DefaultHandler:
    def __init__(self, session, mime_types):
        self._session = session
        self.log_path = os.path.join(session.output_dir, "default-handler.log")
        applications = os.path.join(session.home, ".local/share/applications")
        os.makedirs(applications, exist_ok=True)
        script = os.path.join(session.output_dir, "default-handler")
        with open(script, "w", encoding="utf-8") as f:
            f.write("#!/bin/sh\n{ printf '%s\\0' \"$@\"; printf '\\n'; } >> "
                    f"'{self.log_path}'\n")
        os.chmod(script, stat.S_IRWXU)
        with open(os.path.join(applications, DESKTOP_ID), "w", encoding="utf-8") as f:
            f.write("[Desktop Entry]\nType=Application\nName=Recorder\n"
                    f"Exec={script} %u\nMimeType={';'.join(mime_types)};\n")
        with open(os.path.join(session.home, ".config/mimeapps.list"), "w",
                  encoding="utf-8") as f:
            f.write("[Default Applications]\n")
            for mime_type in mime_types:
                f.write(f"{mime_type}={DESKTOP_ID}\n")

    def starts(self):
        """Every start so far, as its list of arguments."""
        if not os.path.exists(self.log_path):
            return []
        with open(self.log_path, "rb") as f:
            lines = f.read().split(b"\n")
        return [[a.decode("utf-8", "replace") for a in line.split(b"\0")[:-1]]
                for line in lines if line]

    def urls(self):
        return [arguments[0] for arguments in self.starts() if arguments]

    def wait_url(self, url, timeout=15):
        wait_until(lambda: url in self.urls(), timeout, f"the default handler to get {url}")
