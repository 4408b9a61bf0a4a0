"""A release feed and its download on a second local HTTPS port, offering a copy of the
program as the newer build, signed by the real minisign tool with the test build's key. Once
the download has been served whole, the feed has nothing newer to offer (204), as a real feed
would for the build that was just installed."""

import base64
import json
import os
import subprocess
from http.server import BaseHTTPRequestHandler

from harness.local_server import LocalServer

NEW_VERSION = "0.1.2"
# The update component's entry for a Linux x86-64 build.
PLATFORM_KEY = "linux-x86_64"
# Appended to the copy, so that the replaced executable can be told from the running one.
MARKER = b"\nostrel e2e build " + NEW_VERSION.encode() + b"\n"


def sign(secret_key, file):
    """The Base64 text of minisign's signature file, as the feed carries it."""
    signature_file = file + ".minisig"
    subprocess.run(["minisign", "-S", "-s", secret_key, "-m", file, "-x", signature_file,
                    "-t", f"file:{os.path.basename(file)}"],
                   check=True, capture_output=True, stdin=subprocess.DEVNULL, timeout=10)
    with open(signature_file, "rb") as f:
        return base64.b64encode(f.read()).decode()


class UpdateFeed(LocalServer):
    """Serves /latest.json and /installer. With tampered=True the installer served differs by
    one byte from the one that was signed."""

    def __init__(self, session, program, folder, tampered=False):
        os.makedirs(folder, exist_ok=True)
        installer = os.path.join(folder, "installer")
        with open(program, "rb") as source, open(installer, "wb") as target:
            target.write(source.read() + MARKER)
        signature = sign(session.update_key, installer)
        with open(installer, "rb") as f:
            self.installer = f.read()
        served = bytearray(self.installer)
        if tampered:
            served[-2] ^= 0x01
        self.requests = []
        self.downloaded = False
        feed = self

        class Handler(BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *args):
                pass

            def do_GET(self):
                feed.requests.append(self.path)
                if self.path == "/latest.json" and feed.downloaded:
                    self.send_response(204)
                    self.send_header("Content-Length", "0")
                    self.end_headers()
                    return
                if self.path == "/latest.json":
                    body = json.dumps({
                        "version": NEW_VERSION, "notes": "e2e", "pub_date": "2026-01-01T00:00:00Z",
                        "platforms": {PLATFORM_KEY: {"url": feed.url("/installer"),
                                                     "signature": signature}}}).encode()
                elif self.path == "/installer":
                    body = bytes(served)
                else:
                    self.send_error(404)
                    return
                self.send_response(200)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)
                if self.path == "/installer":
                    feed.downloaded = True

        super().__init__("127.0.0.1", 0, Handler, session.cert, session.key)

    def url(self, path):
        return f"https://127.0.0.1:{self.port}{path}"
